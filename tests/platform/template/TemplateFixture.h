/*
 * Gives each test its own app, log and template library, created in SetUp and released in
 * TearDown. A fixture that overrides SetUp has to call this one before it touches them.
 */
#pragma once
// Boots an app over a temporary asset folder that tests write JSON files into.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/template/TemplateLibrary.h"
#include "platform/template/TestComponents.h"

namespace tw::test {

class TemplateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        std::string pattern = (std::filesystem::temp_directory_path() / "tw-templates-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        assets = pattern;
        AppConfig config;
        config.assetDir = assets.string();
        config.dataDir = (assets / "data").string();
        app = std::make_unique<App>(config);
        library = std::make_unique<TemplateLibrary>(*app);
    }
    void TearDown() override {
        // The library was built on the app, so it is destroyed first. The folder goes last, and
        // the error_code overload reports a failed removal without throwing.
        library.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> LogLines() { return app->log().Lines(); }
    std::string LogText() {
        std::string all;
        for (const std::string& line : LogLines()) all += line + "\n";
        return all;
    }

    template <class T>
    static T* Get(GameObject* object) {
        return object ? object->GetComponent<T>() : nullptr;
    }

    std::filesystem::path assets;
    std::unique_ptr<App> app;
    std::unique_ptr<TemplateLibrary> library;
};

}  // namespace tw::test
