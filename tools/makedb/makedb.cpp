// makedb: runs SQL text files, in order, into a fresh SQLite database file.
// The database is built under a temporary name and renamed into place only when every
// statement has run, so a failed or interrupted build never leaves a half-made file.
//
// Usage: makedb OUT.db IN.sql [IN2.sql ...]
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace {

bool ReadText(const std::filesystem::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: makedb OUT.db IN.sql [IN2.sql ...]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::path temp = out;
    temp += ".tmp";
    RemoveQuietly(temp);
    std::filesystem::path journal = temp;
    journal += "-journal";
    RemoveQuietly(journal);

    {
        std::string current = "(opening)";
        try {
            SQLite::Database db(temp.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            for (int i = 2; i < argc; ++i) {
                current = argv[i];
                std::string sql;
                if (!ReadText(argv[i], sql)) {
                    std::fprintf(stderr, "makedb: cannot read %s\n", argv[i]);
                    RemoveQuietly(temp);
                    return 1;
                }
                db.exec(sql);
            }
        } catch (const SQLite::Exception& e) {
            std::fprintf(stderr, "makedb: %s: %s\n", current.c_str(), e.what());
            RemoveQuietly(temp);
            return 1;
        }
    }

    std::error_code error;
    std::filesystem::rename(temp, out, error);
    if (error) {
        std::fprintf(stderr, "makedb: cannot move %s to %s: %s\n", temp.string().c_str(),
                     out.string().c_str(), error.message().c_str());
        RemoveQuietly(temp);
        return 1;
    }
    return 0;
}
