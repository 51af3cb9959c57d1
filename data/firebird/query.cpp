/*
 * Runs Firebird SQL statements and reads their rows into a Query's fields through the client
 * library's statement, result set and message metadata. open() prepares the statement, records
 * each output column's type and place in one message buffer, and binds fields to columns: declared
 * fields by case-insensitive alias, or else one new field per column. It then opens a cursor and
 * fetches the first row. Each fetch overwrites the buffer, Cursor::decode turns a column into a
 * FieldValue, and convert_to adapts it to the field's type. Every change of SQL, declared fields
 * or transaction calls close() first, which drops the cursor and kept rows.
 */
#include "data/firebird/query.h"

#include <ibase.h>

#include <cstring>

#include "base/errors.h"
#include "base/string_helpers.h"
#include "base/text_lines.h"
#include "data/firebird/firebird.h"
#include "data/firebird/firebird_client.h"

namespace tarvek {

namespace {

// The SQL dialect passed to every prepare and execute below.
constexpr int kDialect = 3;

// One output column as the metadata describes it; offset and null_offset are byte positions in
// Cursor::buffer.
struct Column {
    std::string alias;
    unsigned type = 0;  // SQL_* without the nullable bit
    int sub_type = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned null_offset = 0;
};

// Maps a column to the field type it reads as when no field is declared: a scaled integer (scale
// -2) becomes Decimal and an unscaled one Integer, and a blob of sub_type 1 becomes Memo. Unlisted
// types fall back to Blob, though decode() yields null for them.
FieldType natural_type(const Column& c) {
    switch (c.type) {
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_NULL:
            return FieldType::Text;
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return c.scale < 0 ? FieldType::Decimal : FieldType::Integer;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Float;
        case SQL_TYPE_DATE:
            return FieldType::Date;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::DateTime;
        case SQL_BLOB:
            return c.sub_type == 1 ? FieldType::Memo : FieldType::Blob;
        case SQL_BOOLEAN:
            return FieldType::Boolean;
        default:
            return FieldType::Blob;
    }
}

// Whether a declared field of type `declared` can read a column of type `actual`.
bool fits(FieldType declared, FieldType actual) {
    // Besides an exact match, Float accepts Integer and Decimal columns, Decimal accepts Float,
    // and Blob and Memo accept each other; any other pair, such as a declared Integer on a Decimal
    // column, fails the open.
    if (declared == actual) return true;
    switch (declared) {
        case FieldType::Float:
            return actual == FieldType::Decimal || actual == FieldType::Integer;
        case FieldType::Decimal:
            return actual == FieldType::Float;
        case FieldType::Blob:
            return actual == FieldType::Memo;
        case FieldType::Memo:
            return actual == FieldType::Blob;
        default:
            return false;
    }
}

// Converts a column's natural value to the value of the declared type.
FieldValue convert_to(FieldType declared, FieldValue value) {
    // A null stays null whatever the declared type.
    if (std::holds_alternative<std::monostate>(value)) return value;
    // Only a Float declaration changes the value: a Decimal goes through to_double() and an
    // integer 7 becomes 7.0; every other value is returned as decoded.
    if (declared == FieldType::Float) {
        if (const Decimal* d = std::get_if<Decimal>(&value)) return d->to_double();
        if (const std::int64_t* i = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*i);
    }
    return value;
}

}  // namespace

// Holds the library objects of one open and the message buffer that each fetch overwrites, so
// decoded values must be taken before the next fetch.
struct Query::Cursor {
    Firebird::IStatement* statement = nullptr;
    Firebird::IResultSet* result_set = nullptr;
    Firebird::IMessageMetadata* metadata = nullptr;
    std::vector<Column> columns;
    std::vector<unsigned char> buffer;

    ~Cursor() {
        // Releasing (not closing) never reports; a dropped connection is fine.
        if (result_set) result_set->release();
        if (statement) statement->release();
        if (metadata) metadata->release();
    }

    // Opens the blob by id in the given transaction and appends segments of up to 16384 bytes
    // until the library reports no data. Any error releases the blob before it propagates.
    std::string read_blob(const Database& database, Firebird::ITransaction* transaction,
                          ISC_QUAD id) const {
        Firebird::IBlob* blob = fb::on_server(database, [&](auto* s) {
            return database.attachment()->openBlob(s, transaction, &id, 0, nullptr);
        });
        std::string content;
        char segment[16384];
        try {
            for (;;) {
                unsigned length = 0;
                const int result = fb::on_server(database, [&](auto* s) {
                    return blob->getSegment(s, sizeof segment, segment, &length);
                });
                // Any other result, including a partial segment of a longer piece, appends the
                // bytes read.
                if (result == Firebird::IStatus::RESULT_NO_DATA) break;
                content.append(segment, length);
            }
            fb::on_server(database, [&](auto* s) { blob->close(s); });
        } catch (...) {
            blob->release();
            throw;
        }
        return content;
    }

    // Decodes column `c` from the row last fetched into the buffer; blob columns cost further
    // server calls here, each time a value is read.
    FieldValue decode(const Column& c, const Database& database,
                      Firebird::ITransaction* transaction) const {
        const unsigned char* data = buffer.data() + c.offset;
        // A non-zero null indicator means SQL NULL, whatever the data bytes hold.
        if (*reinterpret_cast<const short*>(buffer.data() + c.null_offset) != 0)
            return std::monostate{};
        // Reads the integer at the width of its type; the default covers SQL_INT64. memcpy avoids
        // misaligned reads from the buffer.
        auto integer = [&]() -> std::int64_t {
            switch (c.type) {
                case SQL_SHORT: {
                    std::int16_t v;
                    std::memcpy(&v, data, sizeof v);
                    return v;
                }
                case SQL_LONG: {
                    std::int32_t v;
                    std::memcpy(&v, data, sizeof v);
                    return v;
                }
                default: {
                    std::int64_t v;
                    std::memcpy(&v, data, sizeof v);
                    return v;
                }
            }
        };
        switch (c.type) {
            case SQL_TEXT:
                // A fixed-length column keeps all c.length bytes, trailing padding included.
                return std::string(reinterpret_cast<const char*>(data), c.length);
            case SQL_VARYING: {
                // A varying column starts with a 2-byte length, followed by that many bytes.
                std::uint16_t len;
                std::memcpy(&len, data, sizeof len);
                return std::string(reinterpret_cast<const char*>(data) + 2, len);
            }
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                // A stored 12345 with scale -2 becomes Decimal{12345, 2}.
                if (c.scale < 0) return Decimal{integer(), -c.scale};
                return integer();
            case SQL_FLOAT: {
                float v;
                std::memcpy(&v, data, sizeof v);
                return static_cast<double>(v);
            }
            case SQL_DOUBLE:
            case SQL_D_FLOAT: {
                double v;
                std::memcpy(&v, data, sizeof v);
                return v;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE v;
                std::memcpy(&v, data, sizeof v);
                unsigned y, m, d;
                fb::util()->decodeDate(v, &y, &m, &d);
                return Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
            }
            case SQL_TYPE_TIME: {
                ISC_TIME v;
                std::memcpy(&v, data, sizeof v);
                unsigned h, mi, s, f;
                fb::util()->decodeTime(v, &h, &mi, &s, &f);
                return TimeOfDay{static_cast<int>(h), static_cast<int>(mi), static_cast<int>(s),
                                 static_cast<int>(f)};
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP v;
                std::memcpy(&v, data, sizeof v);
                unsigned y, m, d, h, mi, s, f;
                fb::util()->decodeDate(v.timestamp_date, &y, &m, &d);
                fb::util()->decodeTime(v.timestamp_time, &h, &mi, &s, &f);
                return DateTime{Date{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)},
                                TimeOfDay{static_cast<int>(h), static_cast<int>(mi),
                                          static_cast<int>(s), static_cast<int>(f)}};
            }
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, data, sizeof id);
                return read_blob(database, transaction, id);
            }
            case SQL_BOOLEAN:
                return *data != 0;
            default:
                return std::monostate{};
        }
    }
};

// Registers with the database so it can reach this query later.
Query::Query(std::string component_name, Database& database, Transaction& transaction)
    : Dataset(std::move(component_name)), database_(&database), transaction_(&transaction) {
    database_->attach_query(this);
}

// database_ is checked because it may be null here, as open() and exec_sql() also allow.
Query::~Query() {
    close();
    if (database_) database_->detach_query(this);
}

void Query::set_transaction(Transaction& transaction) {
    // Only a transaction of the query's own database is accepted; the query is closed because its
    // cursor ran in the old transaction.
    if (&transaction.database() != database_) {
        throw DatabaseError(name() + ": the transaction " + transaction.component_name() +
                            " belongs to another database");
    }
    close();
    transaction_ = &transaction;
}

std::string Query::sql_text() const {
    std::string text;
    // Lines "select 1" and "from t" give "select 1\r\nfrom t\r\n"; no lines give an empty text.
    for (const std::string& line : sql_lines_) text += line + "\r\n";
    return text;
}

void Query::set_sql(std::string_view text) {
    set_sql_lines(split_lines(text));
}

void Query::set_sql_lines(std::vector<std::string> lines) {
    close();
    sql_lines_ = std::move(lines);
}

void Query::clear_sql() {
    set_sql_lines({});
}

void Query::add_sql_line(std::string line) {
    close();
    sql_lines_.push_back(std::move(line));
}

// Once any field is declared, open() binds by name instead of rebuilding fields from the columns.
void Query::declare_field(FieldDef def) {
    close();
    declared_.push_back(def);
    add_field(std::move(def));
}

void Query::open() {
    // An open query is not run again.
    if (active_) return;
    const std::string text = sql_text();
    // A text of only spaces, tabs, CR and LF counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw DatabaseError("Empty query");
    if (!database_ || !database_->connected()) fail("Database not connected");
    if (!transaction_->active()) transaction_->start();

    // Built locally so that a throw before it moves into cursor_ releases what it holds and leaves
    // the query closed.
    auto cursor = std::make_unique<Cursor>();
    Firebird::IAttachment* attachment = database_->attachment();
    Firebird::ITransaction* transaction = transaction_->handle();
    cursor->statement = fb::on_server(*database_, [&](auto* s) {
        return attachment->prepare(s, transaction, 0, text.c_str(), kDialect,
                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    cursor->metadata =
        fb::checked([&](auto* s) { return cursor->statement->getOutputMetadata(s); });
    const unsigned count = fb::checked([&](auto* s) { return cursor->metadata->getCount(s); });
    // Statements without output columns, such as an update, go through exec_sql().
    if (count == 0) fail("Cannot open a statement that returns no rows");
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        fb::checked([&](auto* s) {
            Firebird::IMessageMetadata* m = cursor->metadata;
            c.alias = m->getAlias(s, i);
            // Clearing the low bit makes a nullable column match the same SQL_* cases as a
            // non-null one.
            c.type = m->getType(s, i) & ~1u;
            c.sub_type = m->getSubType(s, i);
            c.scale = m->getScale(s, i);
            c.length = m->getLength(s, i);
            c.offset = m->getOffset(s, i);
            c.null_offset = m->getNullOffset(s, i);
        });
        cursor->columns.push_back(std::move(c));
    }
    // One buffer of the whole message length; every column's offset points into it.
    cursor->buffer.resize(
        fb::checked([&](auto* s) { return cursor->metadata->getMessageLength(s); }));

    // Bind fields to columns before fetching, so a missing field fails early.
    column_of_field_.clear();
    // Without declared fields the field list is rebuilt on every open, one field per column in
    // column order.
    if (declared_.empty()) {
        clear_fields();
        for (std::size_t i = 0; i < cursor->columns.size(); ++i) {
            const Column& c = cursor->columns[i];
            FieldDef def;
            def.name = c.alias;
            def.type = natural_type(c);
            // A Decimal's size is its number of decimals (scale -2 gives 2); other types take the
            // byte length.
            def.size = def.type == FieldType::Decimal ? -c.scale : static_cast<int>(c.length);
            def.fixed_char = c.type == SQL_TEXT;
            add_field(std::move(def));
            column_of_field_.push_back(static_cast<int>(i));
        }
    } else {
        // The first column whose alias matches case-insensitively wins; columns matching no field
        // are never read.
        for (std::size_t f = 0; f < field_count(); ++f) {
            const Field& fd = field(f);
            int found = -1;
            for (std::size_t i = 0; i < cursor->columns.size(); ++i) {
                if (ascii_iequals(cursor->columns[i].alias, fd.name())) {
                    found = static_cast<int>(i);
                    break;
                }
            }
            if (found < 0) {
                // A column older databases lack: the field stays null.
                if (fd.def().optional) {
                    column_of_field_.push_back(-1);
                    continue;
                }
                fail("Field '" + fd.name() + "' not found");
            }
            const FieldType actual = natural_type(cursor->columns[static_cast<std::size_t>(found)]);
            if (!fits(fd.type(), actual)) {
                fail("Type mismatch for field '" + fd.name() + "', expecting: " +
                     field_type_name(fd.type()) + " actual: " + field_type_name(actual));
            }
            column_of_field_.push_back(found);
        }
    }

    // State changes only after every field is bound, so a binding failure leaves the query closed.
    cursor_ = std::move(cursor);
    rows_.clear();
    position_ = 0;
    counted_.reset();
    // Fixed for this open, so set_unidirectional() affects only later opens.
    reading_forward_ = unidirectional_;
    active_ = true;
    try {
        // If running the statement or the first fetch throws, close() undoes the active state set
        // above.
        open_cursor();
    } catch (...) {
        close();
        throw;
    }
}

// Runs the prepared statement and reads the first row: forward reading puts it straight into the
// fields and records whether the result is empty, while the other mode keeps it in rows_ and loads
// it. first() calls this again to rerun in forward mode.
void Query::open_cursor() {
    Firebird::ITransaction* transaction = transaction_->handle();
    cursor_->result_set = fb::on_server(*database_, [&](auto* s) {
        return cursor_->statement->openCursor(s, transaction, nullptr, nullptr, cursor_->metadata,
                                              0);
    });
    position_ = 0;
    if (reading_forward_) {
        eof_ = !fetch_into_fields();
        empty_ = eof_;
        if (eof_) clear_values();
    } else {
        eof_ = !fetch_row();
        load_current();
    }
}

void Query::set_unidirectional(bool unidirectional) {
    unidirectional_ = unidirectional;
}

// Resetting cursor_ releases its result set, statement and metadata through ~Cursor.
void Query::close() {
    cursor_.reset();
    rows_.clear();
    position_ = 0;
    active_ = false;
    eof_ = true;
    empty_ = true;
    counted_.reset();
    clear_values();
}

// Closes any open result first, then executes the text once with no input or output message.
void Query::exec_sql() {
    close();
    const std::string text = sql_text();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) throw DatabaseError("Empty query");
    if (!database_ || !database_->connected()) fail("Database not connected");
    if (!transaction_->active()) transaction_->start();
    Firebird::IAttachment* attachment = database_->attachment();
    Firebird::ITransaction* transaction = transaction_->handle();
    fb::on_server(*database_, [&](auto* s) {
        attachment->execute(s, transaction, 0, text.c_str(), kDialect, nullptr, nullptr, nullptr,
                            nullptr);
    });
}

// Any result but RESULT_OK releases the result set and clears it, so later calls return false
// without calling the server.
bool Query::fetch_next() {
    if (!cursor_ || !cursor_->result_set) return false;
    const int result = fb::on_server(*database_, [&](auto* s) {
        return cursor_->result_set->fetchNext(s, cursor_->buffer.data());
    });
    if (result != Firebird::IStatus::RESULT_OK) {
        cursor_->result_set->release();
        cursor_->result_set = nullptr;
        return false;
    }
    return true;
}

// An optional field with no column (-1) yields an empty FieldValue.
FieldValue Query::column_value(std::size_t field_index) const {
    if (column_of_field_[field_index] < 0) return {};
    const Column& c = cursor_->columns[static_cast<std::size_t>(column_of_field_[field_index])];
    return convert_to(field(field_index).type(),
                      cursor_->decode(c, *database_, transaction_->handle()));
}

// The kept row holds one value per field, in field order, which load_current() relies on.
bool Query::fetch_row() {
    if (!fetch_next()) return false;
    std::vector<FieldValue> row;
    row.reserve(column_of_field_.size());
    for (std::size_t f = 0; f < column_of_field_.size(); ++f) row.push_back(column_value(f));
    rows_.push_back(std::move(row));
    return true;
}

bool Query::fetch_into_fields() {
    if (!fetch_next()) return false;
    for (std::size_t f = 0; f < column_of_field_.size(); ++f) field(f).set_value(column_value(f));
    return true;
}

// Past the last kept row, or at end, the fields are cleared.
void Query::load_current() {
    if (eof_ || position_ >= rows_.size()) {
        clear_values();
        return;
    }
    for (std::size_t f = 0; f < field_count(); ++f) field(f).set_value(rows_[position_][f]);
}

void Query::first() {
    if (!active_) fail("Cannot perform this operation on a closed dataset");
    if (reading_forward_) {
        // Nothing was read past the first row: it is still in the fields.
        if (position_ == 0) return;
        // The old result set is released before the statement runs again.
        if (cursor_->result_set) {
            cursor_->result_set->release();
            cursor_->result_set = nullptr;
        }
        open_cursor();
        return;
    }
    // Kept rows are reused without server calls; a query with no rows is at end at once.
    position_ = 0;
    eof_ = rows_.empty();
    load_current();
}

void Query::next() {
    if (!active_) fail("Cannot perform this operation on a closed dataset");
    if (eof_) return;
    if (reading_forward_) {
        // At end-of-data the fields keep the last row, as readers expect.
        if (fetch_into_fields()) {
            ++position_;
        } else {
            eof_ = true;
        }
        return;
    }
    // After first(), kept rows are replayed; only past the last kept one is a new row fetched.
    // With 3 rows kept at position 2, fetch_row() is needed.
    if (position_ + 1 < rows_.size() || fetch_row()) {
        ++position_;
        load_current();
    } else {
        eof_ = true;
    }
}

bool Query::is_empty() const {
    if (!active_) return false;
    return reading_forward_ ? empty_ : rows_.empty();
}

std::size_t Query::record_count() {
    if (!active_) return 0;
    // Fetches and keeps every remaining row, leaving the position and fields where they were.
    if (!reading_forward_) {
        while (fetch_row()) {
        }
        return rows_.size();
    }
    if (counted_) return *counted_;
    // A second run of the statement, fetched without reading any value: the
    // rows already read are gone.
    const std::string text = sql_text();
    Firebird::IAttachment* attachment = database_->attachment();
    Firebird::ITransaction* transaction = transaction_->handle();
    // A separate cursor on the stack, released on return or throw, so the forward cursor's
    // position and fields are untouched.
    Cursor counter;
    counter.statement = fb::on_server(*database_, [&](auto* s) {
        return attachment->prepare(s, transaction, 0, text.c_str(), kDialect,
                                   Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    });
    counter.metadata =
        fb::checked([&](auto* s) { return counter.statement->getOutputMetadata(s); });
    counter.buffer.resize(
        fb::checked([&](auto* s) { return counter.metadata->getMessageLength(s); }));
    counter.result_set = fb::on_server(*database_, [&](auto* s) {
        return counter.statement->openCursor(s, transaction, nullptr, nullptr, counter.metadata, 0);
    });
    std::size_t count = 0;
    while (fb::on_server(*database_, [&](auto* s) {
               return counter.result_set->fetchNext(s, counter.buffer.data());
           }) == Firebird::IStatus::RESULT_OK) {
        ++count;
    }
    // Cached until the next close() or open().
    counted_ = count;
    return count;
}

}  // namespace tarvek
