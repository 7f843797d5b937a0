// Builds a template database from its schema text: every statement of the text is run on a
// new, empty SQLite file.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: make_template ESQUEMA.sql SAIDA.mdb\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "make_template: não foi possível ler %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = argv[2];
    const std::string temp = out + ".novo";
    std::remove(temp.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "make_template: não foi possível criar %s\n", temp.c_str());
        return 1;
    }
    char* error = nullptr;
    const std::string sql = "PRAGMA journal_mode=DELETE; BEGIN; " + text.str() + "\nCOMMIT;";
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
