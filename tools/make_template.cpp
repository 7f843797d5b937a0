// Builds a template database from its schema text: every statement of the text is run on a
// new, empty SQLite file.
//
// The text may write the 144 class/quality accumulator columns as one token,
//     @ACUMULADORES(vc SINGLE, gc SINGLE, fc LONG)
// which stands for "vc1q1" SINGLE NOT NULL DEFAULT 0, … "fc12q4" LONG NOT NULL DEFAULT 0:
// for every kind, classes 1 to 12, qualities 1 to 4. A column list that several tables share
// (the tree table, the statistics fields) is written once in a file beside the schemas and
// taken in with @INCLUI(colunas/arvores.txt), the path relative to the schema text's folder.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string accumulatorColumns(const std::string& kindList) {
    std::string out;
    std::stringstream kinds(kindList);
    std::string item;
    while (std::getline(kinds, item, ',')) {
        std::stringstream words(item);
        std::string prefix, type;
        words >> prefix >> type;
        for (int k = 1; k <= 12; ++k)
            for (int q = 1; q <= 4; ++q) {
                if (!out.empty()) out += ",\n  ";
                out += "\"" + prefix + std::to_string(k) + "q" + std::to_string(q) + "\" " + type +
                       " NOT NULL DEFAULT 0";
            }
    }
    return out;
}

// Replaces every match of `token` by what `replace` makes of its first group.
template <typename F>
std::string replaceTokens(const std::string& text, const std::regex& token, F replace) {
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token);
         it != std::sregex_iterator(); ++it) {
        out += text.substr(last, it->position() - last) + replace((*it)[1].str());
        last = it->position() + it->length();
    }
    return out + text.substr(last);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível ler " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

std::string expand(const std::string& text, const std::string& folder) {
    static const std::regex include(R"(@INCLUI\(([^)]*)\))");
    static const std::regex accumulators(R"(@ACUMULADORES\(([^)]*)\))");
    const std::string included = replaceTokens(text, include, [&](const std::string& name) {
        // The token stands where the first column would: its indentation is the token's.
        const std::string columns = fileText(folder + "/" + name);
        return columns.substr(columns.find_first_not_of(" \t"));
    });
    return replaceTokens(included, accumulators, accumulatorColumns);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: make_template ESQUEMA.sql SAIDA.mdb\n");
        return 2;
    }
    const std::string schema = argv[1];
    const size_t slash = schema.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : schema.substr(0, slash);
    std::string expanded;
    try {
        expanded = expand(fileText(schema), folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_template: %s\n", e.what());
        return 1;
    }
    const std::string out = argv[2];
    const std::string temp = out + ".novo";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_template: não foi possível criar %s\n", temp.c_str());
        return 1;
    }
    char* error = nullptr;
    const std::string sql = "PRAGMA journal_mode=DELETE; BEGIN; " + expanded + "\nCOMMIT;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "make_template: %s: %s\n", argv[1], error ? error : "erro");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temp.c_str());
        return 1;
    }
    sqlite3_close(db);
    if (std::rename(temp.c_str(), out.c_str()) != 0) {
        std::fprintf(stderr, "make_template: não foi possível gravar %s\n", out.c_str());
        return 1;
    }
    return 0;
}
