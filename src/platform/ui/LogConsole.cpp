/*
 * Builds an on-screen log overlay in code on the first toggle and keeps its text current. Later
 * toggles flip the root object's active flag, so the same console is reused. Update compares the
 * log's count with the one last shown and calls Refresh only when they differ; Refresh has Tail
 * cut the newest lines into one string for the text component.
 */
#include "platform/ui/LogConsole.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/app/App.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tw {

std::string LogConsole::Tail(const std::vector<std::string>& entries, int lines) {
    if (lines <= 0) return {};
    // Walk back from the newest entry, line by line, until enough lines are collected.
    std::vector<std::string_view> picked;
    // The check above keeps zero and negative counts out; a negative one would turn into a huge
    // unsigned number here and let the whole log through.
    const auto wanted = static_cast<std::size_t>(lines);
    for (auto it = entries.rbegin(); it != entries.rend() && picked.size() < wanted; ++it) {
        std::string_view entry = *it;
        // An entry can only be split from its front, so its lines are gathered first and then
        // taken in reverse. With two lines wanted from an entry holding a and b on separate lines,
        // followed by an entry c, this picks c, then b, and the output puts b above c.
        std::vector<std::string_view> parts;
        while (true) {
            const std::size_t br = entry.find('\n');
            parts.push_back(entry.substr(0, br));
            if (br == std::string_view::npos) break;
            entry.remove_prefix(br + 1);
        }
        for (auto p = parts.rbegin(); p != parts.rend() && picked.size() < wanted; ++p) picked.push_back(*p);
    }
    std::string out;
    for (auto p = picked.rbegin(); p != picked.rend(); ++p) {
        if (p != picked.rbegin()) out += '\n';
        out += *p;
    }
    return out;
}

void LogConsole::Update() {
    const std::size_t count = App::Current().log().Count();
    // seen_ starts at the largest size value, so a console that has not refreshed yet does so even
    // when the log is empty.
    if (count != seen_) Refresh();
}

void LogConsole::Refresh() {
    const DevLog& log = App::Current().log();
    seen_ = log.Count();
    if (Text* t = text_lines.Get()) t->text = Tail(log.Lines(), lineCount);
}

void LogConsole::VisitFields(FieldVisitor& v) {
    v.Field("text_lines", text_lines);
    v.Field("lineCount", lineCount);
}

namespace {

LogConsole* BuildConsole(App& app) {
    app.BeginConstruction();
    GameObject* root = app.CreateObject("LogConsole");
    root->AddComponent<Canvas>()->sortingOrder = LogConsole::kSortingOrder;
    root->AddComponent<CanvasScaler>();
    auto* group = root->AddComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = false;

    GameObject* background = app.CreateObject("background", root);
    background->AddComponent<RectTransform>()->Stretch();
    auto* panel = background->AddComponent<Image>();
    panel->color = {0.04f, 0.05f, 0.08f, 0.72f};
    panel->raycastTarget = false;

    GameObject* lines = app.CreateObject("lines", root);
    auto* box = lines->AddComponent<RectTransform>();
    box->Stretch();
    box->SetOffsetMin({16.0f, 16.0f});
    box->SetOffsetMax({-16.0f, -16.0f});
    auto* text = lines->AddComponent<Text>();
    text->fontSize = 20;
    text->lineSpacing = 1.1f;
    text->color = {0.88f, 0.94f, 0.88f, 1.0f};
    text->alignment = TextAnchor::lowerLeft;
    text->supportRichText = false;  // log lines are shown as written
    text->horizontalOverflow = HorizontalWrapMode::overflow;

    auto* console = root->AddComponent<LogConsole>();
    console->text_lines = text;
    app.DontDestroyOnLoad(root);
    app.EndConstruction();
    // Needs text_lines, set above; without this call the new console would stay blank until its
    // first Update.
    console->Refresh();
    return console;
}

}  // namespace

LogConsole* FindLogConsole(App& app) { return app.FindObjectOfType<LogConsole>(true); }

bool ToggleLogConsole(App& app) {
    LogConsole* console = FindLogConsole(app);
    if (!console) return BuildConsole(app)->gameObject().activeSelf();
    GameObject& root = console->gameObject();
    root.SetActive(!root.activeSelf());
    if (root.activeSelf()) console->Refresh();
    return root.activeSelf();
}

void InstallLogConsole(App& app) {
    app.services().toggleConsole = [&app] { ToggleLogConsole(app); };
}

}  // namespace tw
