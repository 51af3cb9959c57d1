// tarvek-make-testdb: creates the sample main and receivables databases that
// the demo and the tests use, in place of the ERP.
#include <iostream>
#include <string>

#include "base/cp1252.h"
#include "base/errors.h"
#include "base/format.h"
#include "tools/testdb_builder.h"

namespace {

// Printed for --help when FormatSettings reports Portuguese, otherwise the English text below; the
// raw string keeps the layout exactly as written.
const char* const kUsagePortuguese =
    R"(Uso: tarvek-make-testdb --main <banco> --receber <banco> [--sql-dir <pasta>]
     tarvek-make-testdb --help | --version

Cria o par de bancos de exemplo do tarvek-docs, principal e de contas a
receber, para experimentar uma instalação sem tocar nos bancos da loja. Um
banco existente de mesmo nome é substituído. Um banco é um caminho de arquivo
(modo embarcado) ou servidor:caminho (por um servidor Firebird).

  --main <banco>       o banco principal
  --receber <banco>    o banco de contas a receber
  --sql-dir <pasta>    a pasta dos arquivos SQL (padrão: share/tarvek-docs/testdb
                       ao lado da pasta bin do programa)
  -h, --help           mostra este texto
  --version            mostra a versão

Manual: man tarvek-make-testdb
)";

const char* const kUsageEnglish =
    R"(Usage: tarvek-make-testdb --main <database> --receber <database> [--sql-dir <dir>]
       tarvek-make-testdb --help | --version

Creates the sample pair of tarvek-docs databases, main and receivables, to
try an installation without touching a shop's own. An existing database of
the same name is replaced. A database is a file path (embedded mode) or
host:path (through a Firebird server).

  --main <database>     the main database
  --receber <database>  the receivables database
  --sql-dir <dir>       the folder of the SQL files (default:
                        share/tarvek-docs/testdb beside the program's bin folder)
  -h, --help            prints this text
  --version             prints the version

Manual: man tarvek-make-testdb
)";

// Writes the problem and a pointer to --help on standard error and returns 2, which main passes on
// as the exit status, distinct from the 1 of a failed build.
int usage_error(const std::string& what, bool portuguese) {
    std::cerr << "tarvek-make-testdb: " << what << "\n"
              << (portuguese ? "Use tarvek-make-testdb --help para ver o uso.\n"
                             : "Try tarvek-make-testdb --help for the usage.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // This one flag picks the language of every message, the help text and the result lines.
    const bool portuguese = tarvek::FormatSettings::current().portuguese;
    // sql_dir starts at the default beside the program, and only --sql-dir overrides it; the two
    // databases have no default.
    std::string main_db, receber_db, sql_dir = tarvek::testdb::default_sql_dir();
    // Arguments are read in order, so --help or --version exits with 0 as soon as it is reached,
    // even if a required option is still missing, while an unknown argument before it ends with 2
    // first.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << (portuguese ? kUsagePortuguese : kUsageEnglish);
            return 0;
        }
        if (arg == "--version") {
            std::cout << "tarvek-make-testdb " << TARVEK_VERSION << "\n";
            return 0;
        }
        if (arg != "--main" && arg != "--receber" && arg != "--sql-dir") {
            return usage_error(
                (portuguese ? "argumento desconhecido: " : "unknown argument: ") + arg, portuguese);
        }
        // An option given as the last argument has no value left to take.
        if (i + 1 >= argc) {
            return usage_error((portuguese ? "falta o valor de " : "missing value after ") + arg,
                               portuguese);
        }
        // The next argument is taken as the value whatever it looks like, so "--main --receber"
        // sets main_db to "--receber"; a repeated option keeps its last value.
        const std::string value = argv[++i];
        (arg == "--main" ? main_db : arg == "--receber" ? receber_db : sql_dir) = value;
    }
    // Both databases must be named; --sql-dir may be left out.
    if (main_db.empty() || receber_db.empty()) {
        return usage_error(
            portuguese ? "informe --main e --receber" : "--main and --receber are needed",
            portuguese);
    }
    // build drops any database of the same name before creating it; a failure is reported as one
    // line with exit status 1.
    try {
        tarvek::testdb::build(main_db, receber_db, sql_dir);
    } catch (const tarvek::FirebirdError& e) {
        // The data layer's messages are Windows-1252, like the ERP's data.
        std::cerr << "tarvek-make-testdb: " << tarvek::cp1252_to_utf8(e.what()) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "tarvek-make-testdb: " << e.what() << "\n";
        return 1;
    }
    // Reached only after a successful build; the labels are padded so both paths start in the same
    // column.
    std::cout << (portuguese ? "banco principal:           " : "main database:        ") << main_db
              << (portuguese ? "\nbanco de contas a receber: " : "\nreceivables database: ")
              << receber_db << "\n";
    return 0;
}
