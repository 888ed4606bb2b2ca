#include "platform/postgres/pgdataset.h"

#include <libpq-fe.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace zorvik {

namespace {

// Type identifiers of the server's built-in types (pg_type.oid); they are fixed
// in the server's catalogue and the same on every installation.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kNumeric = 1700;

// A reader never writes; shortest exact spelling of floating-point values;
// byte strings in hex, so that their size is known; text in UTF-8.
constexpr const char* kSession =
    "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY; SET extra_float_digits = 3; "
    "SET bytea_output = 'hex'; SET client_encoding = 'UTF8'";

// libpq's messages end in a newline and may add a hint line; the first line
// says what went wrong.
std::string firstLine(const char* text) {
    std::string s = text != nullptr ? text : "";
    s = s.substr(0, s.find('\n'));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s.empty() ? "unknown error" : s;
}

std::string resultError(const PGresult* Result, const PGconn* Conn) {
    const char* primary = Result != nullptr ? PQresultErrorField(Result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return primary != nullptr ? firstLine(primary) : firstLine(PQerrorMessage(Conn));
}

bool parseInteger(std::string_view Text, std::int64_t& Value) {
    const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return r.ec == std::errc() && r.ptr == Text.data() + Text.size();
}

// The server writes "Infinity", "-Infinity" and "NaN", which from_chars reads
// as the C library does, without regard to the locale.
bool parseReal(std::string_view Text, double& Value) {
    const auto r = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return r.ec == std::errc() && r.ptr == Text.data() + Text.size();
}

void drain(PGconn* Conn) {
    while (PGresult* r = PQgetResult(Conn)) PQclear(r);
}

}  // namespace

std::string redactedUri(const std::string& Uri) {
    std::string s = Uri;
    // postgresql://user:password@host/...: the password goes.
    const auto scheme = s.find("://");
    if (scheme != std::string::npos) {
        const auto start = scheme + 3;
        const auto end = s.find_first_of("/?#", start);
        const auto at = s.rfind('@', end == std::string::npos ? std::string::npos : end);
        if (at != std::string::npos && at >= start) {
            const auto colon = s.find(':', start);
            if (colon != std::string::npos && colon < at) s.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // ...?password=secret&...: so does this one.
    for (auto p = s.find("password="); p != std::string::npos; p = s.find("password=", p + 1)) {
        if (p > 0 && s[p - 1] != '?' && s[p - 1] != '&') continue;
        const auto value = p + 9;
        const auto end = s.find('&', value);
        s.replace(value, (end == std::string::npos ? s.size() : end) - value, "***");
    }
    return s;
}

TPgDataSet::TPgDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TPgDataSet::~TPgDataSet() {
    Close();
    release();
}

PGconn* TPgDataSet::connect() {
    const std::string shown = redactedUri(m_databaseName);
    PGconn* conn = PQconnectdb(m_databaseName.c_str());
    if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) {
        SetError("Cannot connect to " + shown + ": " +
                 (conn != nullptr ? firstLine(PQerrorMessage(conn)) : "out of memory"));
        PQfinish(conn);
        return nullptr;
    }
    PGresult* r = PQexec(conn, kSession);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) SetError("Cannot prepare the session on " + shown + ": " + resultError(r, conn));
    PQclear(r);
    if (!ok) {
        PQfinish(conn);
        return nullptr;
    }
    return conn;
}

bool TPgDataSet::start() {
    // Parameters or not, the extended protocol refuses a second statement, as
    // the SQLite dataset does.
    if (PQsendQueryParams(m_conn, m_sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 0) {
        SetError("Query refused: " + firstLine(PQerrorMessage(m_conn)));
        return false;
    }
    PQsetSingleRowMode(m_conn);
    m_position = 0;
    m_done = false;
    return true;
}

bool TPgDataSet::DoOpen(bool& HasRecord) {
    HasRecord = false;
    if (m_databaseName.empty()) {
        SetError("No database is given");
        return false;
    }
    // libpq would stop reading at a NUL and run only what came before it.
    if (m_sql.find('\0') != std::string::npos) {
        SetError("The query holds a NUL character");
        return false;
    }
    m_conn = connect();
    if (m_conn == nullptr) return false;
    if (!start()) {
        release();
        return false;
    }
    PGresult* first = PQgetResult(m_conn);
    const ExecStatusType status = first != nullptr ? PQresultStatus(first) : PGRES_FATAL_ERROR;
    std::string error;
    if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
        if (PQnfields(first) == 0) error = "The statement returns no columns, so it is not a query";
    } else if (status == PGRES_COMMAND_OK) {
        error = "The statement returns no columns, so it is not a query";
    } else if (status == PGRES_EMPTY_QUERY) {
        error = "The query is empty";
    } else {
        error = "Query refused: " + resultError(first, m_conn);
    }
    if (!error.empty()) {
        PQclear(first);
        SetError(error);
        release();
        return false;
    }
    for (int i = 0; i < PQnfields(first); ++i) AddField(PQfname(first, i));
    if (status == PGRES_SINGLE_TUPLE) {
        m_row = first;
        m_position = 1;
        loadRow();
        HasRecord = true;
    } else {
        PQclear(first);
        drain(m_conn);
        m_done = true;
        m_count = 0;
    }
    return true;
}

void TPgDataSet::DoClose() {
    release();
}

bool TPgDataSet::fetch(bool& Row) {
    Row = false;
    if (m_done) return true;
    PGresult* r = PQgetResult(m_conn);
    const ExecStatusType status = r != nullptr ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status == PGRES_SINGLE_TUPLE) {
        // The row before stays until this one replaces it: Last needs it.
        PQclear(m_row);
        m_row = r;
        ++m_position;
        Row = true;
        return true;
    }
    if (status == PGRES_TUPLES_OK) {
        PQclear(r);
        drain(m_conn);
        m_done = true;
        m_count = m_position;
        return true;
    }
    // A failure after the first row (a division by zero in row 500) ends the
    // query; the next move starts it again.
    SetError("Query failed: " + resultError(r, m_conn));
    PQclear(r);
    drain(m_conn);
    m_done = true;
    m_position = -1;
    return false;
}

void TPgDataSet::abandon() {
    if (!m_done && m_conn != nullptr) {
        if (PGcancel* cancel = PQgetCancel(m_conn)) {
            char ignored[256];
            PQcancel(cancel, ignored, sizeof ignored);
            PQfreeCancel(cancel);
        }
        drain(m_conn);
    }
    PQclear(m_row);
    m_row = nullptr;
    m_done = true;
}

bool TPgDataSet::DoNext(bool& Found) {
    Found = false;
    if (!fetch(Found)) return false;
    if (Found) loadRow();
    return true;
}

bool TPgDataSet::DoSeek(std::int64_t RecNo, bool& Found) {
    Found = false;
    if (RecNo < 1) return true;
    if (RecNo == m_position && m_row != nullptr) {
        loadRow();
        Found = true;
        return true;
    }
    if (RecNo < m_position || m_position < 0 || m_done) {
        abandon();
        if (!start()) return false;
    }
    while (m_position < RecNo) {
        bool row = false;
        if (!fetch(row)) return false;
        if (!row) return true;
    }
    loadRow();
    Found = true;
    return true;
}

bool TPgDataSet::DoLast(std::int64_t& RecNo) {
    RecNo = 0;
    if (m_position < 0) {
        abandon();
        if (!start()) return false;
    }
    for (bool row = true; row;)
        if (!fetch(row)) return false;
    if (m_row != nullptr && m_position > 0) loadRow();
    RecNo = m_position;
    return true;
}

bool TPgDataSet::DoRecordCount(std::int64_t& Count) {
    if (m_count < 0) {
        // Counted by the server on a connection of its own, so that the
        // cursor's query runs on undisturbed and no rows travel.
        std::string query = m_sql;
        while (!query.empty() && (query.back() == ';' || std::isspace(static_cast<unsigned char>(query.back()))))
            query.pop_back();
        PGconn* conn = connect();
        if (conn == nullptr) return false;
        const std::string counting = "SELECT count(*) FROM (" + query + "\n) AS counted";
        PGresult* r = PQexecParams(conn, counting.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        std::int64_t rows = -1;
        if (PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) != 1 || !parseInteger(PQgetvalue(r, 0, 0), rows))
            SetError("Query failed: " + resultError(r, conn));
        PQclear(r);
        PQfinish(conn);
        if (rows < 0) return false;
        m_count = rows;
    }
    Count = m_count;
    return true;
}

void TPgDataSet::loadRow() {
    const int columns = FieldCount();
    for (int i = 0; i < columns; ++i) {
        if (PQgetisnull(m_row, 0, i)) {
            LoadNull(i);
            continue;
        }
        const std::string_view text(PQgetvalue(m_row, 0, i), static_cast<std::size_t>(PQgetlength(m_row, 0, i)));
        std::int64_t integer = 0;
        double real = 0.0;
        switch (PQftype(m_row, i)) {
            case kBool:
                LoadInteger(i, text == "t" ? 1 : 0);
                continue;
            case kInt2:
            case kInt4:
            case kInt8:
            case kOid:
                if (parseInteger(text, integer)) {
                    LoadInteger(i, integer);
                    continue;
                }
                break;
            case kNumeric:
                // As SQLite stores a number: whole ones that fit as integers,
                // the others as reals; it has no NaN and keeps NULL instead.
                if (text == "NaN") {
                    LoadNull(i);
                    continue;
                }
                if (parseInteger(text, integer)) {
                    LoadInteger(i, integer);
                    continue;
                }
                [[fallthrough]];
            case kFloat4:
            case kFloat8:
                if (parseReal(text, real)) {
                    if (std::isnan(real))
                        LoadNull(i);
                    else
                        LoadReal(i, real);
                    continue;
                }
                break;
            case kBytea:
                // "\x" and two hex digits per byte.
                LoadBlob(i, text.size() >= 2 ? (text.size() - 2) / 2 : 0);
                continue;
            default:
                break;
        }
        LoadText(i, text);
    }
}

void TPgDataSet::release() {
    PQclear(m_row);
    m_row = nullptr;
    PQfinish(m_conn);
    m_conn = nullptr;
    m_position = 0;
    m_done = false;
    m_count = -1;
}

}  // namespace zorvik
