#include "data/firebird/firebird.h"

#include <ibase.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "base/cp1252.h"
#include "base/string_helpers.h"
#include "data/firebird/firebird_client.h"
#include "data/firebird/query.h"

namespace tarvek {

namespace fb {

Firebird::IMaster* master() {
    static Firebird::IMaster* instance = Firebird::fb_get_master_interface();
    return instance;
}

Firebird::IUtil* util() {
    return master()->getUtilInterface();
}

namespace {

// Stops the client's and the embedded engine's threads and flushes open
// databases before the process goes, instead of leaving it to the exit.
void shutdown_client() {
    Firebird::CheckStatusWrapper status(master()->getStatus());
    provider()->shutdown(&status, 0, fb_shutrsn_app_stopped);
    status.dispose();
}

// The client library answers TERM and INT by shutting every connection
// down from a thread of its own, racing the program's own handlers: a stop
// request held while a result row commits would see the commit fail with
// "connection shutdown". The program decides what a signal ends, so the
// library's signal shutdown is declined; the shutdown at exit goes on.
int decline_signal_shutdown(const int reason, const int /*mask*/, void* /*arg*/) {
    return reason == fb_shutrsn_signal ? 1 : 0;
}

}  // namespace

Firebird::IProvider* provider() {
    static Firebird::IProvider* instance = [] {
        Firebird::IProvider* p = master()->getDispatcher();
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, decline_signal_shutdown, fb_shut_confirmation, nullptr);
        std::atexit(shutdown_client);
        return p;
    }();
    return instance;
}

std::string status_text(const Firebird::IStatus* status) {
    // The library fills the buffer to its end without a terminator when the
    // text is longer: the text is bounded here, whatever it holds.
    std::vector<char> buffer(16384, '\0');
    util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size() - 1),
                         const_cast<Firebird::IStatus*>(status));
    buffer.back() = '\0';
    std::string text(buffer.data(), ::strnlen(buffer.data(), buffer.size() - 1));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

namespace {

// A status vector keeps its text arguments as pointers stored in integers.
const char* status_string(ISC_STATUS argument) {
    return reinterpret_cast<const char*>(argument);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

namespace {

// Whether the status holds one of `codes`.
bool has_code(const ISC_STATUS* errors, std::initializer_list<ISC_STATUS> codes) {
    if (!errors) return false;
    for (const ISC_STATUS* arg = errors; *arg != isc_arg_end;) {
        if (arg[0] == isc_arg_gds && std::find(codes.begin(), codes.end(), arg[1]) != codes.end()) {
            return true;
        }
        arg += arg[0] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

// Whether the status tells of a connection that broke under the call: its
// answer, if the database gave one, never came.
bool connection_broke(const ISC_STATUS* errors) {
    return has_code(errors,
                    {isc_network_error, isc_net_read_err, isc_net_write_err, isc_conn_lost,
                     isc_lost_db_connection, isc_att_shutdown, isc_shutdown, isc_cancelled});
}

}  // namespace

void raise(const Firebird::IStatus* status) {
    const ISC_STATUS* errors = const_cast<Firebird::IStatus*>(status)->getErrors();
    const long gds = errors && errors[0] == isc_arg_gds ? static_cast<long>(errors[1]) : 0;
    const long sql = errors ? static_cast<long>(isc_sqlcode(errors)) : 0;
    if (connection_broke(errors)) throw UnansweredCallError(status_text(status), sql, gds);
    if (has_code(errors, {isc_already_opened})) {
        throw OpenedElsewhereError(status_text(status), sql, gds);
    }
    if (gds == isc_sys_request) {
        // The system's error number, and the object: the last text argument.
        int os_error = 0;
        std::string object;
        for (const ISC_STATUS* arg = errors; *arg != isc_arg_end;) {
            switch (arg[0]) {
                case isc_arg_unix:
                    os_error = static_cast<int>(arg[1]);
                    arg += 2;
                    break;
                case isc_arg_string:
                    object = status_string(arg[1]);
                    arg += 2;
                    break;
                case isc_arg_cstring:
                    object.assign(status_string(arg[2]), static_cast<std::size_t>(arg[1]));
                    arg += 3;
                    break;
                default:
                    arg += 2;
            }
        }
        throw SystemCallError(status_text(status), sql, gds, os_error, object);
    }
    throw FirebirdError(status_text(status), sql, gds);
}

}  // namespace fb

namespace {

struct XpbBuilder {
    Firebird::IXpbBuilder* builder;
    explicit XpbBuilder(unsigned kind)
        : builder(fb::checked(
              [&](auto* s) { return fb::util()->getXpbBuilder(s, kind, nullptr, 0); })) {}
    ~XpbBuilder() { builder->dispose(); }
    XpbBuilder(const XpbBuilder&) = delete;
    XpbBuilder& operator=(const XpbBuilder&) = delete;

    void tag(unsigned char t) {
        fb::checked([&](auto* s) { builder->insertTag(s, t); });
    }
    void string(unsigned char t, const std::string& value) {
        fb::checked([&](auto* s) { builder->insertString(s, t, value.c_str()); });
    }
    void integer(unsigned char t, int value) {
        fb::checked([&](auto* s) { builder->insertInt(s, t, value); });
    }
    unsigned length() {
        return fb::checked([&](auto* s) { return builder->getBufferLength(s); });
    }
    const unsigned char* buffer() {
        return fb::checked([&](auto* s) { return builder->getBuffer(s); });
    }
};

void fill_dpb(XpbBuilder& dpb, const std::vector<std::string>& params) {
    for (const std::string& line : params) {
        const auto eq = line.find('=');
        const std::string name = ascii_lower(line.substr(0, eq));
        const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (name == "user_name") {
            dpb.string(isc_dpb_user_name, value);
        } else if (name == "password") {
            dpb.string(isc_dpb_password, value);
        } else if (name == "lc_ctype") {
            dpb.string(isc_dpb_lc_ctype, value);
        } else if (name == "sql_role_name") {
            dpb.string(isc_dpb_sql_role_name, value);
        } else if (!name.empty()) {
            throw DatabaseError("Unknown database parameter: " + line);
        }
    }
}

// Whether Firebird opens `name` in this process (a file path, no host).
// A path, absolute or relative, is opened here; "host:path",
// "host/port:path" and "inet://..." name a server.
bool opens_embedded(const std::string& name) {
    return name.empty() || name.front() == '/' || name.front() == '.' ||
           name.find(':') == std::string::npos;
}

// Runs an embedded attach or create. The embedded engine keeps its locks in
// a folder only the group "firebird" may use; refused there, the engine's own
// words tell the user nothing of what to do, so they are said plainly.
template <typename Call>
auto embedded_open(const std::string& name, Call&& call) {
    try {
        return std::forward<Call>(call)();
    } catch (const fb::SystemCallError& e) {
        if (e.os_error() != EACCES && e.os_error() != EPERM) throw;
        const passwd* pw = getpwuid(geteuid());
        const std::string user = pw ? pw->pw_name : std::to_string(geteuid());
        throw FirebirdError(
            utf8_to_cp1252("O Firebird embarcado não tem permissão para usar a sua pasta de "
                           "bloqueios ") +
                e.object() + " para abrir " + name +
                utf8_to_cp1252(". O administrador deve incluir o usuário " + user +
                               " no grupo firebird (sudo adduser " + user +
                               " firebird), e o usuário, entrar de novo na sessão. Um banco "
                               "acessado por um servidor Firebird (servidor:caminho) não precisa "
                               "disso."),
            e.sql_code(), e.gds_code());
    }
}

// Pages cached by an embedded attachment. The jobs read their rows once,
// forward: the engine's default cache (16 MB) would only hold pages never
// read again, in the memory of a process that may write 100,000 pages.
constexpr int kEmbeddedCachePages = 256;

}  // namespace

Database::Database(std::string component_name) : component_name_(std::move(component_name)) {}

Database::~Database() {
    try {
        disconnect();
    } catch (...) {
        // A destructor cannot report; the connection is dropped either way.
    }
    for (Query* q : queries_) q->database_ = nullptr;
}

bool Database::embedded() const {
    return opens_embedded(database_name_);
}

void Database::connect() {
    if (connected()) return;
    XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    fill_dpb(dpb, params_);
    if (embedded()) {
        dpb.string(isc_dpb_config, "DefaultDbCachePages = " + std::to_string(kEmbeddedCachePages));
    } else {
        // A server that takes the connection but never answers: the same
        // bound as every other call.
        dpb.integer(isc_dpb_connect_timeout, fb::call_bound_seconds());
    }
    const auto attach = [&] {
        return fb::on_server(*this, [&](auto* s) {
            return fb::provider()->attachDatabase(s, database_name_.c_str(), dpb.length(),
                                                  dpb.buffer());
        });
    };
    // A file another process holds for itself alone may be let go soon (a
    // run of an older program, a server's last connection): waited for,
    // within the bound.
    const int bound = fb::call_bound_seconds();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bound);
    for (;;) {
        try {
            attachment_ = embedded() ? embedded_open(database_name_, attach) : attach();
            fb::watch_connection(attachment_, embedded());
            return;
        } catch (const fb::OpenedElsewhereError& e) {
            if (std::chrono::steady_clock::now() >= deadline) {
                throw FirebirdError(
                    utf8_to_cp1252("O banco de dados ") + database_name_ +
                        utf8_to_cp1252(
                            " está aberto por outro programa que o reserva só para si (um "
                            "servidor Firebird, ou o Firebird embarcado de outro programa); "
                            "esperei " +
                            std::to_string(bound) +
                            " segundos que ele o liberasse. Acesse-o pelo servidor "
                            "(servidor:caminho) ou tente de novo depois. (") +
                        e.what() + ")",
                    e.sql_code(), e.gds_code());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
}

void Database::disconnect() {
    if (!connected()) return;
    close_datasets();
    for (Transaction* t : transactions_) {
        if (t->active()) t->end_with_default_action();
    }
    Firebird::IAttachment* attachment = attachment_;
    // A detach releases the handle; the extra reference keeps it valid for
    // a cut that comes as the detach ends.
    attachment->addRef();
    std::exception_ptr failure;
    try {
        fb::on_server(*this, [&](auto* s) { attachment->detach(s); });
    } catch (...) {
        failure = std::current_exception();
    }
    fb::forget_connection(attachment);
    attachment_ = nullptr;
    // The handle is gone for us whatever the server answered.
    if (failure) attachment->release();
    attachment->release();
    if (failure) std::rethrow_exception(failure);
}

void Database::forget_attachment() {
    close_datasets();
    for (Transaction* t : transactions_) t->forget();
    fb::forget_connection(attachment_);
    attachment_ = nullptr;
}

void Database::close_datasets() {
    // Closing may not deregister, but copy anyway: a query's close is ours.
    const std::vector<Query*> bound = queries_;
    for (Query* q : bound) q->close();
}

void Database::create(const std::string& name, const std::vector<std::string>& params,
                      const std::string& default_charset, int page_size) {
    XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    fill_dpb(dpb, params);
    dpb.integer(isc_dpb_sql_dialect, 3);
    dpb.integer(isc_dpb_page_size, page_size);
    if (!default_charset.empty()) dpb.string(isc_dpb_set_db_charset, default_charset);
    const auto make = [&] {
        return fb::checked([&](auto* s) {
            return fb::provider()->createDatabase(s, name.c_str(), dpb.length(), dpb.buffer());
        });
    };
    Firebird::IAttachment* attachment = opens_embedded(name) ? embedded_open(name, make) : make();
    fb::checked([&](auto* s) { attachment->detach(s); });
}

void Database::attach_query(Query* query) {
    queries_.push_back(query);
}

void Database::detach_query(Query* query) {
    std::erase(queries_, query);
}

void Database::attach_transaction(Transaction* transaction) {
    transactions_.push_back(transaction);
}

void Database::detach_transaction(Transaction* transaction) {
    std::erase(transactions_, transaction);
}

Transaction::Transaction(std::string component_name, Database& database,
                         std::vector<std::string> params, TransactionEndAction default_action)
    : component_name_(std::move(component_name)),
      database_(&database),
      params_(std::move(params)),
      default_action_(default_action) {
    database_->attach_transaction(this);
}

Transaction::~Transaction() {
    try {
        if (active()) rollback();
    } catch (...) {
        // Nothing to report from a destructor; the server ends it with the connection.
    }
    database_->detach_transaction(this);
}

void Transaction::start() {
    if (active()) throw DatabaseError(component_name_ + ": Transaction is active");
    if (!database_->connected()) throw DatabaseError(component_name_ + ": Database not connected");
    XpbBuilder tpb(Firebird::IXpbBuilder::TPB);
    bool access_given = false;
    for (const std::string& raw : params_) {
        const std::string p = ascii_lower(raw);
        if (p == "read_committed") {
            tpb.tag(isc_tpb_read_committed);
        } else if (p == "rec_version") {
            tpb.tag(isc_tpb_rec_version);
        } else if (p == "no_rec_version") {
            tpb.tag(isc_tpb_no_rec_version);
        } else if (p == "nowait") {
            tpb.tag(isc_tpb_nowait);
        } else if (p == "wait") {
            tpb.tag(isc_tpb_wait);
        } else if (p == "concurrency") {
            tpb.tag(isc_tpb_concurrency);
        } else if (p == "consistency") {
            tpb.tag(isc_tpb_consistency);
        } else if (p == "read") {
            tpb.tag(isc_tpb_read);
            access_given = true;
        } else if (p == "write") {
            tpb.tag(isc_tpb_write);
            access_given = true;
        } else if (!p.empty()) {
            throw DatabaseError(component_name_ + ": Unknown transaction parameter: " + raw);
        }
    }
    if (!access_given) tpb.tag(isc_tpb_write);
    transaction_ = fb::on_server(*database_, [&](auto* s) {
        return database_->attachment()->startTransaction(s, tpb.length(), tpb.buffer());
    });
}

void Transaction::commit() {
    if (!active()) throw DatabaseError(component_name_ + ": Transaction is not active");
    database_->close_datasets();
    fb::on_server(*database_, [&](auto* s) { transaction_->commit(s); });
    transaction_ = nullptr;
}

void Transaction::commit_retaining() {
    if (!active()) throw DatabaseError(component_name_ + ": Transaction is not active");
    fb::on_server(*database_, [&](auto* s) { transaction_->commitRetaining(s); });
}

void Transaction::rollback() {
    if (!active()) throw DatabaseError(component_name_ + ": Transaction is not active");
    database_->close_datasets();
    Firebird::ITransaction* t = transaction_;
    transaction_ = nullptr;
    fb::on_server(*database_, [&](auto* s) { t->rollback(s); });
}

void Transaction::forget() {
    if (transaction_) transaction_->release();
    transaction_ = nullptr;
}

void Transaction::end_with_default_action() {
    if (!active()) return;
    switch (default_action_) {
        case TransactionEndAction::Commit:
        case TransactionEndAction::CommitRetaining:
            commit();
            break;
        case TransactionEndAction::Rollback:
        case TransactionEndAction::RollbackRetaining:
            rollback();
            break;
    }
}

}  // namespace tarvek
