/*
 * Opens Oracle connections through the OCI binding and runs SQL on them. A TSession owns the
 * environment, error, server, service-context and user-session handles of one open connection;
 * Open fills them step by step and the connection lends the session to its statements and queries.
 * TOracleStatement prepares SQL once, binds its named parameters as text (or as long data for LOB
 * types) on every execution, and runs it singly, as a query, or as an array of rows. An array runs
 * in one batched execution, or row by row when any parameter is a LOB. Outside StartTransaction
 * every changing statement commits on success; Commit or Rollback ends the transaction. The
 * metadata readers query the ALL_ dictionary views, with an empty schema meaning the current one.
 */
#include "db/oracle/UOracleConnection.h"

#include <algorithm>
#include <optional>

#include "db/UDBKinds.h"
#include "logging/ULog.h"
#include "platform/UQuillError.h"
#include "platform/UStrings.h"

namespace quill {

using namespace oci;

namespace {

// Size of the fetch buffer of a LOB or LONG column; a longer value raises rather than being cut.
constexpr sb8 LobFetchSize = 8 * 1024 * 1024;
// The rows OCI fetches ahead in one round trip; Open sets it on the statement before every
// execution of a query.
constexpr ub4 PrefetchRows = 200;

// A host or SID holding one of these characters would change the shape of the descriptor
// OracleConnectString builds, so such a part is refused.
bool HoldsDescriptorChars(const std::string& Part)
{
    return Part.find_first_of("()=") != std::string::npos;
}

} // namespace

// Api refers to the table from OciApi, which stays loaded for the process. Open allocates the
// handles in order and the destructor frees them, so a session left half built by a failure in
// Open is still torn down.
struct TOracleConnection::TSession {
    const TOciApi& Api;
    TOciHandle<OCIEnv> Env{nullptr, TOciHandleDeleter{OCI_HTYPE_ENV}};
    TOciHandle<OCIError> Err{nullptr, TOciHandleDeleter{OCI_HTYPE_ERROR}};
    // OCIBreak comes from another thread, which must not write into the running call's handle.
    TOciHandle<OCIError> BreakErr{nullptr, TOciHandleDeleter{OCI_HTYPE_ERROR}};
    TOciHandle<OCIServer> Server{nullptr, TOciHandleDeleter{OCI_HTYPE_SERVER}};
    TOciHandle<OCISvcCtx> Svc{nullptr, TOciHandleDeleter{OCI_HTYPE_SVCCTX}};
    TOciHandle<OCISession> User{nullptr, TOciHandleDeleter{OCI_HTYPE_SESSION}};
    // Attached and Begun tell the destructor which of SessionEnd and ServerDetach it must call, so
    // a session that failed between steps is undone only as far as it got.
    bool Attached = false;
    bool Begun = false;

    explicit TSession(const TOciApi& A) : Api(A) {}
    ~TSession()
    {
        // Handles go in reverse order of creation, the environment last (member order).
        if (Begun)
            Api.SessionEnd(Svc.get(), Err.get(), User.get(), OCI_DEFAULT);
        // The statuses of SessionEnd and ServerDetach are ignored, so destroying a session never
        // raises.
        if (Attached)
            Api.ServerDetach(Server.get(), Err.get(), OCI_DEFAULT);
        User.reset();
        Svc.reset();
        Server.reset();
        BreakErr.reset();
        Err.reset();
        Env.reset();
    }

    // Raises through OciCheck with the text recorded in Err, the error handle of the calls that
    // run on this session.
    void Check(sword Status, const char* Call) const { OciCheck(Api, Err.get(), Status, Call); }

    template <typename T>
    TOciHandle<T> Alloc(ub4 Type)
    {
        void* Handle = nullptr;
        // A failed allocation is read from the environment handle, because Err itself is allocated
        // through here and may not exist yet.
        const sword Status = Api.HandleAlloc(Env.get(), &Handle, Type, 0, nullptr);
        if (Status != OCI_SUCCESS)
            throw EQuillError("OCIHandleAlloc: " + OciErrorText(Api, Env.get(), OCI_HTYPE_ENV, Status));
        return TOciHandle<T>(static_cast<T*>(Handle), TOciHandleDeleter{Type});
    }
};

// ---------------------------------------------------------------- free functions

std::string OracleConnectString(const std::string& ServerText)
{
    // A text with fewer than two colons goes to OCI unchanged: a TNS alias, a full descriptor or
    // "db1:1521/orcl" (one colon). With two or more, "db1:1521:ORCL" becomes a descriptor with
    // HOST=db1, PORT=1521 and SID=ORCL; past the second colon everything belongs to the SID.
    const std::string Text = Trim(ServerText);
    if (std::count(Text.begin(), Text.end(), ':') < 2)
        return Text;
    const std::size_t First = Text.find(':');
    const std::size_t Second = Text.find(':', First + 1);
    const std::string Host = Trim(Text.substr(0, First));
    const std::string Port = Trim(Text.substr(First + 1, Second - First - 1));
    const std::string Sid = Trim(Text.substr(Second + 1));
    // An empty part or a port that is not a positive number is refused: "db1:abc:ORCL" gives -1
    // for the port and "db1:0:ORCL" gives 0, and both raise.
    if (Host.empty() || Port.empty() || Sid.empty() || StrToIntDef(Port, -1) <= 0 || HoldsDescriptorChars(Host) ||
        HoldsDescriptorChars(Sid))
        throw EQuillError("Invalid server text \"" + Text + "\": expected host:port:SID");
    return "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=" + Host + ")(PORT=" + Port + "))(CONNECT_DATA=(SID=" + Sid +
           ")))";
}

// Any other text, including an empty one, gives a normal session.
ub4 OracleSessionMode(const std::string& ConnectMode)
{
    if (SameText(ConnectMode, "cmSysDBA"))
        return OCI_SYSDBA;
    if (SameText(ConnectMode, "cmSysOper"))
        return OCI_SYSOPER;
    return OCI_DEFAULT;
}

TFieldType OracleFieldType(ub2 DataType, int Precision, int Scale)
{
    switch (DataType) {
    case SQLT_NUM:
        // NUMBER(9,0) gives ftInteger and NUMBER(10,0) through NUMBER(18,0) give ftLargeint.
        // NUMBER(20,4) gives ftFMTBcd; NUMBER(10,2), NUMBER(19,0) and a NUMBER without precision
        // (Precision 0) fall through to ftFloat.
        if (Scale == 0 && Precision > 0 && Precision <= 9)
            return ftInteger;
        if (Scale == 0 && Precision > 9 && Precision <= 18)
            return ftLargeint;
        if (Scale > 0 && Precision > 15)
            return ftFMTBcd;
        return ftFloat;
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE: return ftFloat;
    case SQLT_DAT:
    case SQLT_DATE: return ftDateTime;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_LTZ: return ftTimeStamp;
    case SQLT_TIMESTAMP_TZ: return ftTimeStampOffset;
    case SQLT_CLOB: return ftOraClob;
    case SQLT_BLOB: return ftOraBlob;
    case SQLT_LNG: return ftMemo;
    case SQLT_LBI: return ftBlob;
    case SQLT_BIN: return ftVarBytes;
    // VARCHAR2, CHAR, ROWID, the interval types and any other code are read as text.
    default: return ftString;
    }
}

std::string OracleTypeName(ub2 DataType)
{
    switch (DataType) {
    case SQLT_CHR: return "VARCHAR2";
    case SQLT_AFC: return "CHAR";
    case SQLT_NUM: return "NUMBER";
    case SQLT_LNG: return "LONG";
    case SQLT_RID:
    case SQLT_RDD: return "ROWID";
    case SQLT_DAT:
    case SQLT_DATE: return "DATE";
    case SQLT_BIN: return "RAW";
    case SQLT_LBI: return "LONG RAW";
    case SQLT_IBFLOAT:
    case SQLT_BFLOAT: return "BINARY_FLOAT";
    case SQLT_IBDOUBLE:
    case SQLT_BDOUBLE: return "BINARY_DOUBLE";
    case SQLT_CLOB: return "CLOB";
    case SQLT_BLOB: return "BLOB";
    case SQLT_TIMESTAMP: return "TIMESTAMP";
    case SQLT_TIMESTAMP_TZ: return "TIMESTAMP WITH TIME ZONE";
    case SQLT_TIMESTAMP_LTZ: return "TIMESTAMP WITH LOCAL TIME ZONE";
    case SQLT_INTERVAL_YM: return "INTERVAL YEAR TO MONTH";
    case SQLT_INTERVAL_DS: return "INTERVAL DAY TO SECOND";
    // A type code this switch does not know is named by its number.
    default: return "TYPE " + IntToStr(DataType);
    }
}

namespace {

// ---------------------------------------------------------------- query

struct TColumn {
    std::string Name;
    ub2 DataType = 0;
    int Precision = 0;
    int Scale = 0;
    // The external type OCI converts the column into on fetch: text, unless the column is a CLOB,
    // BLOB, LONG or LONG RAW.
    ub2 FetchType = SQLT_CHR;
    std::vector<char> Buffer;
    // Set by OCI on each fetch: -1 for NULL, 0 for a whole value, and -2 or a positive length when
    // the value did not fit into Buffer.
    sb2 Ind = -1;
    // The byte count OCI wrote into Buffer for the current row.
    ub4 Len = 0;
    ub2 RCode = 0;
};

// Reads the result of an executed SELECT through the statement's OCIStmt, which this query does
// not own and does not release. The statement must outlive the query, and running the statement
// again replaces the rows the query reads.
class TOracleQuery : public TDBQuery {
public:
    TOracleQuery(TOracleConnection::TSession& S, OCIStmt* Stmt) : FS(S), FStmt(Stmt)
    {
        ub4 Count = 0;
        FS.Check(FS.Api.AttrGet(FStmt, OCI_HTYPE_STMT, &Count, nullptr, OCI_ATTR_PARAM_COUNT, FS.Err.get()),
                 "OCIAttrGet");
        // All columns are sized before any define, and FColumns is not resized later, so the
        // buffer, indicator and length addresses handed to OCI stay valid for every fetch.
        FColumns.resize(Count);
        for (ub4 i = 0; i < Count; ++i) {
            TColumn& C = FColumns[i];
            void* Param = nullptr;
            FS.Check(FS.Api.ParamGet(FStmt, OCI_HTYPE_STMT, FS.Err.get(), &Param, i + 1), "OCIParamGet");
            struct TFree {
                const TOciApi& Api;
                void* P;
                ~TFree() { Api.DescriptorFree(P, OCI_DTYPE_PARAM); }
            } Free{FS.Api, Param};
            OraText* Name = nullptr;
            ub4 NameLen = 0;
            ub2 Size = 0;
            sb2 Precision = 0;
            sb1 Scale = 0;
            FS.Check(FS.Api.AttrGet(Param, OCI_DTYPE_PARAM, &C.DataType, nullptr, OCI_ATTR_DATA_TYPE, FS.Err.get()),
                     "OCIAttrGet");
            FS.Check(FS.Api.AttrGet(Param, OCI_DTYPE_PARAM, &Name, &NameLen, OCI_ATTR_NAME, FS.Err.get()),
                     "OCIAttrGet");
            FS.Check(FS.Api.AttrGet(Param, OCI_DTYPE_PARAM, &Size, nullptr, OCI_ATTR_DATA_SIZE, FS.Err.get()),
                     "OCIAttrGet");
            FS.Check(FS.Api.AttrGet(Param, OCI_DTYPE_PARAM, &Precision, nullptr, OCI_ATTR_PRECISION, FS.Err.get()),
                     "OCIAttrGet");
            FS.Check(FS.Api.AttrGet(Param, OCI_DTYPE_PARAM, &Scale, nullptr, OCI_ATTR_SCALE, FS.Err.get()),
                     "OCIAttrGet");
            C.Name.assign(reinterpret_cast<const char*>(Name), NameLen);
            C.Precision = Precision;
            C.Scale = Scale;
            // 128 bytes serve the types fetched as text without a declared size: numbers, dates
            // and timestamps, formatted by the NLS settings of Open.
            sb8 BufferSize = 128;
            switch (C.DataType) {
            case SQLT_CHR:
            case SQLT_AFC:
                // The server counts bytes of its own character set; UTF-8 may take up to four.
                BufferSize = static_cast<sb8>(Size) * 4 + 4;
                break;
            case SQLT_BIN:
                // Each byte becomes two hexadecimal characters: RAW(16) gets 16 * 2 + 2 = 34
                // bytes.
                BufferSize = static_cast<sb8>(Size) * 2 + 2; // as hexadecimal text
                break;
            case SQLT_CLOB:
            case SQLT_LNG:
                C.FetchType = SQLT_LNG;
                BufferSize = LobFetchSize;
                break;
            case SQLT_BLOB:
            case SQLT_LBI:
                C.FetchType = SQLT_LBI;
                BufferSize = LobFetchSize;
                break;
            default: break;
            }
            C.Buffer.resize(static_cast<std::size_t>(BufferSize));
            OCIDefine* Define = nullptr;
            // OCI writes each fetched row straight into these addresses: C.Buffer, C.Ind, C.Len
            // and C.RCode.
            FS.Check(FS.Api.DefineByPos2(FStmt, &Define, FS.Err.get(), i + 1, C.Buffer.data(), BufferSize, C.FetchType,
                                         &C.Ind, &C.Len, &C.RCode, OCI_DEFAULT),
                     "OCIDefineByPos2");
        }
    }

    int FieldCount() const override { return static_cast<int>(FColumns.size()); }
    std::string FieldName(int Index) const override { return Column(Index).Name; }
    TFieldType FieldType(int Index) const override
    {
        const TColumn& C = Column(Index);
        return OracleFieldType(C.DataType, C.Precision, C.Scale);
    }
    std::string FieldDBType(int Index) const override { return OracleTypeName(Column(Index).DataType); }

    // Fetches one row per call (the prefetch saves the round trips). After the end, further calls
    // return false without calling OCI. A row fetched with OCI_SUCCESS_WITH_INFO passes the Check,
    // and its cut values are caught by the indicator test below.
    bool Fetch() override
    {
        if (FEof)
            return false;
        const sword Status = FS.Api.StmtFetch2(FStmt, FS.Err.get(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
        if (Status == OCI_NO_DATA) {
            FEof = true;
            FOnRow = false;
            return false;
        }
        FS.Check(Status, "OCIStmtFetch2");
        // A value that was cut raises here instead of coming back shortened.
        for (const auto& C : FColumns)
            if (C.Ind == -2 || C.Ind > 0)
                throw EQuillError("The value of field " + C.Name + " is longer than " +
                                  IntToStr(static_cast<long long>(C.Buffer.size())) + " bytes");
        FOnRow = true;
        return true;
    }
    bool IsNull(int Index) const override { return Current(Index).Ind == -1; }
    std::string AsText(int Index) const override
    {
        const TColumn& C = Current(Index);
        if (C.Ind == -1)
            return std::string();
        // Len is capped at the buffer size, so the text never reads past the buffer.
        return std::string(C.Buffer.data(), std::min<std::size_t>(C.Len, C.Buffer.size()));
    }

private:
    const TColumn& Column(int Index) const
    {
        if (Index < 0 || Index >= FieldCount())
            throw EQuillError("Field index out of range: " + IntToStr(Index));
        return FColumns[static_cast<std::size_t>(Index)];
    }
    // Column checks only the index; Current also needs a fetched row, so reading a value before
    // the first Fetch or after the end raises.
    const TColumn& Current(int Index) const
    {
        const TColumn& C = Column(Index);
        if (!FOnRow)
            throw EQuillError("No current row");
        return C;
    }

    TOracleConnection::TSession& FS;
    OCIStmt* FStmt;
    std::vector<TColumn> FColumns;
    bool FOnRow = false;
    bool FEof = false;
};

// ---------------------------------------------------------------- statement

struct TOracleParam {
    TFieldType Type = ftString;
    // No value binds NULL, and so does an empty text (see BindSingle).
    std::optional<std::string> Value;
    // What OCI reads during an execution; kept here so it lives until the next bind.
    std::string Data;
    // One indicator and one length per row of the current bind: one entry for a single execution,
    // N for a batch.
    std::vector<sb2> Ind;
    std::vector<ub4> Len;
};

// Prepares the SQL at construction and notes whether it is a SELECT; the OCIStmt is released on
// destruction. Binds are rebuilt from FParams before each execution, so a parameter set after an
// execution takes effect at the next one.
class TOracleStatement : public TNamedParamStatement<TOracleParam> {
public:
    TOracleStatement(TOracleConnection& Conn, const std::string& SQL)
        : TNamedParamStatement(SQL), FConn(Conn), FS(Conn.Session())
    {
        // Conn.Session() raises when the connection is not open, so a statement can only be made
        // on an open connection.
        FS.Check(FS.Api.StmtPrepare2(FS.Svc.get(), &FStmt, FS.Err.get(), reinterpret_cast<const OraText*>(SQL.data()),
                                     static_cast<ub4>(SQL.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
                 "OCIStmtPrepare2");
        ub2 Type = 0;
        FS.Check(FS.Api.AttrGet(FStmt, OCI_HTYPE_STMT, &Type, nullptr, OCI_ATTR_STMT_TYPE, FS.Err.get()), "OCIAttrGet");
        FIsSelect = Type == OCI_STMT_SELECT;
    }
    ~TOracleStatement() override
    {
        if (FStmt != nullptr)
            FS.Api.StmtRelease(FStmt, FS.Err.get(), nullptr, 0, OCI_DEFAULT);
    }

    int64_t Execute() override
    {
        BindSingle();
        // A SELECT never commits; a changing statement commits on success unless a transaction is
        // open. OCI executes a SELECT with 0 iterations and fetches later; any other statement
        // runs with 1.
        const ub4 Mode = FConn.InTransaction() || FIsSelect ? OCI_DEFAULT : OCI_COMMIT_ON_SUCCESS;
        FS.Check(FS.Api.StmtExecute(FS.Svc.get(), FStmt, FS.Err.get(), FIsSelect ? 0 : 1, 0, nullptr, nullptr, Mode),
                 "OCIStmtExecute");
        // A changing statement returns its affected row count, a SELECT returns 0.
        return FIsSelect ? 0 : RowCount();
    }

    std::unique_ptr<TDBQuery> Open() override
    {
        if (!FIsSelect)
            throw EQuillError("The statement returns no rows: " + FSql);
        BindSingle();
        ub4 Prefetch = PrefetchRows;
        FS.Check(FS.Api.AttrSet(FStmt, OCI_HTYPE_STMT, &Prefetch, 0, OCI_ATTR_PREFETCH_ROWS, FS.Err.get()),
                 "OCIAttrSet");
        FS.Check(FS.Api.StmtExecute(FS.Svc.get(), FStmt, FS.Err.get(), 0, 0, nullptr, nullptr, OCI_DEFAULT),
                 "OCIStmtExecute");
        // The query shares FStmt, so opening or executing this statement again ends what the query
        // was reading.
        return std::make_unique<TOracleQuery>(FS, FStmt);
    }

    // Names gives, for each column of Rows, the parameter it fills. Every row's width is checked
    // before anything runs. Empty Rows returns a zero result and does not commit. Failed rows are
    // collected in Result rather than raised, and outside a transaction the rows that were written
    // are committed even when others failed.
    TDBArrayResult ExecuteArray(const std::vector<std::string>& Names,
                                const std::vector<std::vector<std::string>>& Rows) override
    {
        std::vector<std::size_t> Targets;
        for (const auto& Name : Names)
            Targets.push_back(ParamIndex(Name));
        for (const auto& Row : Rows)
            if (Row.size() != Names.size())
                throw EQuillError("Array execution: a row has " + IntToStr(static_cast<long long>(Row.size())) +
                                  " values for " + IntToStr(static_cast<long long>(Names.size())) + " parameters");
        TDBArrayResult Result;
        if (Rows.empty())
            return Result;
        // Long data is bound without lengths (see Bind), so each value is sent at its full bound
        // size; that is why a statement with a LOB parameter binds and runs one row at a time.
        bool HasLob = false;
        for (std::size_t i : Targets)
            HasLob = HasLob || IsLobFieldType(FParams[i].Type);
        try {
            if (HasLob)
                ExecuteRowByRow(Targets, Rows, Result);
            else
                ExecuteBatch(Targets, Rows, Result);
        } catch (...) {
            // Outside a transaction nothing of a failed array may stay pending, or the next
            // statement's commit would store part of it.
            if (!FConn.InTransaction()) {
                try {
                    FConn.Rollback();
                } catch (...) {
                    // The first error is the one worth reporting.
                }
            }
            throw;
        }
        if (!FConn.InTransaction())
            FConn.Commit();
        return Result;
    }

private:
    // BLOB, LONG RAW and graphic kinds bind as LONG RAW, other LOB kinds as LONG, and everything
    // else as text that the server converts to the column's type (dates and numbers in the NLS
    // formats set by Open).
    static ub2 BindType(TFieldType Type)
    {
        if (Type == ftBlob || Type == ftOraBlob || Type == ftGraphic)
            return SQLT_LBI;
        if (IsLobFieldType(Type))
            return SQLT_LNG;
        return SQLT_CHR;
    }

    // ValueSize is the width of one element; in an array execution OCI takes row r's value from
    // Data at r * ValueSize, with its indicator at Ind[r] and its length at Len[r]. An empty Data
    // binds a null pointer, which is only read where Ind is -1.
    void Bind(std::size_t i, sb8 ValueSize)
    {
        TOracleParam& P = FParams[i];
        const std::string Placeholder = ":" + FNames[i];
        OCIBind* BindHandle = nullptr;
        const ub2 Type = BindType(P.Type);
        // Long data is bound without a length array: OCI then reads ValueSize bytes.
        ub4* Lengths = Type == SQLT_CHR ? P.Len.data() : nullptr;
        FS.Check(FS.Api.BindByName2(FStmt, &BindHandle, FS.Err.get(),
                                    reinterpret_cast<const OraText*>(Placeholder.data()),
                                    static_cast<sb4>(Placeholder.size()), P.Data.empty() ? nullptr : P.Data.data(),
                                    ValueSize, Type, P.Ind.data(), Lengths, nullptr, 0, nullptr, OCI_DEFAULT),
                 "OCIBindByName2");
    }

    // Binds every parameter as one element from its Value. An empty value is bound with size 1 and
    // indicator -1.
    void BindSingle()
    {
        for (std::size_t i = 0; i < FParams.size(); ++i) {
            TOracleParam& P = FParams[i];
            // An empty text is NULL to Oracle anyway; saying so keeps the length arrays simple.
            const bool Null = !P.Value || P.Value->empty();
            P.Data = Null ? std::string() : *P.Value;
            P.Ind.assign(1, Null ? -1 : 0);
            P.Len.assign(1, static_cast<ub4>(P.Data.size()));
            Bind(i, static_cast<sb8>(std::max<std::size_t>(P.Data.size(), 1)));
        }
    }

    int64_t RowCount()
    {
        ub4 Count = 0;
        FS.Check(FS.Api.AttrGet(FStmt, OCI_HTYPE_STMT, &Count, nullptr, OCI_ATTR_ROW_COUNT, FS.Err.get()),
                 "OCIAttrGet");
        // The rows the last execution changed; after an array execution, the rows that did not
        // fail.
        return Count;
    }

    // Each parameter's Data holds N slots of Width bytes, zero-padded, with row r at r * Width.
    // For the values "ab" and "xyz", Width is 3, Data is "ab\0xyz" and Len is {2, 3}; an empty
    // value gets indicator -1.
    void ExecuteBatch(const std::vector<std::size_t>& Targets, const std::vector<std::vector<std::string>>& Rows,
                      TDBArrayResult& Result)
    {
        const std::size_t N = Rows.size();
        // Parameters that no row holds keep their single value in every row.
        for (std::size_t i = 0; i < FParams.size(); ++i) {
            TOracleParam& P = FParams[i];
            const auto Pos = std::find(Targets.begin(), Targets.end(), i);
            std::size_t Width = 1;
            if (Pos != Targets.end()) {
                const std::size_t Column = static_cast<std::size_t>(Pos - Targets.begin());
                // Width starts at 1, so a column of only empty values still has nonzero slots.
                for (const auto& Row : Rows)
                    Width = std::max(Width, Row[Column].size());
                P.Data.assign(Width * N, '\0');
                P.Ind.assign(N, 0);
                P.Len.assign(N, 0);
                for (std::size_t r = 0; r < N; ++r) {
                    const std::string& V = Rows[r][Column];
                    P.Data.replace(r * Width, V.size(), V);
                    P.Len[r] = static_cast<ub4>(V.size());
                    P.Ind[r] = V.empty() ? -1 : 0;
                }
            } else {
                const std::string V = P.Value.value_or(std::string());
                Width = std::max<std::size_t>(V.size(), 1);
                P.Data.assign(Width * N, '\0');
                P.Ind.assign(N, V.empty() ? -1 : 0);
                P.Len.assign(N, static_cast<ub4>(V.size()));
                for (std::size_t r = 0; r < N; ++r)
                    P.Data.replace(r * Width, V.size(), V);
            }
            Bind(i, static_cast<sb8>(Width));
        }
        // With OCI_BATCH_ERRORS, rows that fail do not stop the execution; each failure is
        // recorded in the error handle with its row offset.
        const sword Status = FS.Api.StmtExecute(FS.Svc.get(), FStmt, FS.Err.get(), static_cast<ub4>(N), 0, nullptr,
                                                nullptr, OCI_BATCH_ERRORS);
        ub4 ErrorCount = 0;
        // The error count is read only for these statuses; for any other status it stays 0 and the
        // Check below raises.
        if (Status == OCI_SUCCESS || Status == OCI_SUCCESS_WITH_INFO || Status == OCI_ERROR)
            FS.Api.AttrGet(FStmt, OCI_HTYPE_STMT, &ErrorCount, nullptr, OCI_ATTR_NUM_DML_ERRORS, FS.Err.get());
        // Without row errors any failure raises; with row errors the status is not raised and the
        // failed rows are reported in Result instead.
        if (ErrorCount == 0)
            FS.Check(Status, "OCIStmtExecute");
        Result.RowsAffected += RowCount();
        if (ErrorCount == 0)
            return;
        // The error of index e (counting from 0) is read from Err into this handle;
        // OCI_ATTR_DML_ROW_OFFSET then gives its row's index in Rows.
        auto RowError = FS.Alloc<OCIError>(OCI_HTYPE_ERROR);
        for (ub4 e = 0; e < ErrorCount; ++e) {
            void* Handle = RowError.get();
            FS.Check(FS.Api.ParamGet(FS.Err.get(), OCI_HTYPE_ERROR, FS.Err.get(), &Handle, e), "OCIParamGet");
            ub4 Offset = 0;
            FS.Check(FS.Api.AttrGet(Handle, OCI_HTYPE_ERROR, &Offset, nullptr, OCI_ATTR_DML_ROW_OFFSET, FS.Err.get()),
                     "OCIAttrGet");
            Result.Errors.push_back({Offset, OciErrorText(FS.Api, Handle, OCI_HTYPE_ERROR, OCI_ERROR)});
        }
        // The errors are sorted by row index, so Result lists them in row order.
        std::sort(Result.Errors.begin(), Result.Errors.end(),
                  [](const TDBRowError& A, const TDBRowError& B) { return A.Row < B.Row; });
    }

    // Every row runs as its own execution in OCI_DEFAULT mode, so outside a transaction its
    // changes stay pending until ExecuteArray commits or rolls back. After the loop the target
    // parameters keep the last row's values.
    void ExecuteRowByRow(const std::vector<std::size_t>& Targets, const std::vector<std::vector<std::string>>& Rows,
                         TDBArrayResult& Result)
    {
        for (std::size_t r = 0; r < Rows.size(); ++r) {
            for (std::size_t c = 0; c < Targets.size(); ++c)
                FParams[Targets[c]].Value = Rows[r][c];
            BindSingle();
            const sword Status = FS.Api.StmtExecute(FS.Svc.get(), FStmt, FS.Err.get(), 1, 0, nullptr, nullptr,
                                                    OCI_DEFAULT);
            if (Status == OCI_SUCCESS || Status == OCI_SUCCESS_WITH_INFO) {
                Result.RowsAffected += RowCount();
                continue;
            }
            // A status other than OCI_ERROR, or an error that means the connection is gone, raises
            // and ends the array. Any other failure is recorded with its row index and the next
            // row runs.
            if (Status != OCI_ERROR || IsOciConnectionError(OciErrorCode(FS.Api, FS.Err.get())))
                FS.Check(Status, "OCIStmtExecute");
            Result.Errors.push_back({r, OciErrorText(FS.Api, FS.Err.get(), OCI_HTYPE_ERROR, Status)});
        }
    }

    TOracleConnection& FConn;
    TOracleConnection::TSession& FS;
    OCIStmt* FStmt = nullptr;
    bool FIsSelect = false;
};

std::vector<std::string> FirstColumn(TDBConnection& Conn, const std::string& SQL,
                                     const std::vector<std::pair<std::string, std::string>>& Params)
{
    // Stmt is declared before Query, so the query is destroyed first and never outlives the
    // statement handle it reads.
    auto Stmt = Conn.Prepare(SQL);
    for (const auto& [Name, Value] : Params)
        Stmt->SetParam(Name, Value);
    auto Query = Stmt->Open();
    std::vector<std::string> Values;
    while (Query->Fetch())
        Values.push_back(Query->AsText(0));
    return Values;
}

// An empty schema is bound as NULL (BindSingle treats an empty text as NULL), so nvl falls back to
// the session's current schema.
constexpr const char* OwnerCondition = "nvl(:owner, SYS_CONTEXT('USERENV','CURRENT_SCHEMA'))";

} // namespace

// ---------------------------------------------------------------- connection

TOracleConnection::TOracleConnection() : TDBConnection(DBProviderName("Oracle")) {}

TOracleConnection::~TOracleConnection()
{
    try {
        // Close can raise, from TransRollback's caller path or a handle call, and a destructor
        // must not raise.
        Close();
    } catch (...) {
        // Closing never raises.
    }
}

TOracleConnection::TSession& TOracleConnection::Session()
{
    // Statements take the session once, at construction; every other use of a closed connection
    // raises here.
    if (!FSession)
        throw EQuillError("The database is not connected");
    return *FSession;
}

bool TOracleConnection::Connected() const
{
    return FSession != nullptr;
}

void TOracleConnection::Open()
{
    // Opening again first drops the old session, rolling back its open transaction.
    Close();
    const std::string ConnectString = OracleConnectString(Server());
    const ub4 Mode = OracleSessionMode(SpecificOptions().Value("ConnectMode"));
    const TOciApi& Api = OciApi();
    // Until it is moved into FSession, S owns every handle made so far, so a failure at any step
    // below frees them through the TSession destructor.
    auto S = std::make_unique<TSession>(Api);

    OCIEnv* Env = nullptr;
    sword Status = Api.EnvNlsCreate(&Env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, AL32UTF8,
                                    AL32UTF8);
    // The environment is stored before its status is checked, so one that was created with an
    // error is still freed.
    S->Env.reset(Env);
    if (Status != OCI_SUCCESS)
        throw EQuillError("OCIEnvNlsCreate: " + OciErrorText(Api, Env, OCI_HTYPE_ENV, Status));
    S->Err = S->Alloc<OCIError>(OCI_HTYPE_ERROR);
    S->BreakErr = S->Alloc<OCIError>(OCI_HTYPE_ERROR);
    S->Server = S->Alloc<OCIServer>(OCI_HTYPE_SERVER);
    S->Svc = S->Alloc<OCISvcCtx>(OCI_HTYPE_SVCCTX);
    S->User = S->Alloc<OCISession>(OCI_HTYPE_SESSION);

    // After attaching, the server handle is set into the service context, then the credentials
    // into the session handle, and the session begins. The service context needs both the server
    // and the session before any statement can run.
    S->Check(Api.ServerAttach(S->Server.get(), S->Err.get(), reinterpret_cast<const OraText*>(ConnectString.data()),
                              static_cast<sb4>(ConnectString.size()), OCI_DEFAULT),
             "OCIServerAttach");
    S->Attached = true;
    S->Check(Api.AttrSet(S->Svc.get(), OCI_HTYPE_SVCCTX, S->Server.get(), 0, OCI_ATTR_SERVER, S->Err.get()),
             "OCIAttrSet");
    std::string User = Username();
    std::string Pass = Password();
    S->Check(Api.AttrSet(S->User.get(), OCI_HTYPE_SESSION, User.data(), static_cast<ub4>(User.size()),
                         OCI_ATTR_USERNAME, S->Err.get()),
             "OCIAttrSet");
    S->Check(Api.AttrSet(S->User.get(), OCI_HTYPE_SESSION, Pass.data(), static_cast<ub4>(Pass.size()),
                         OCI_ATTR_PASSWORD, S->Err.get()),
             "OCIAttrSet");
    // Without a user name the operating system's credentials are used (as "/ as sysdba").
    const ub4 Credentials = User.empty() ? OCI_CRED_EXT : OCI_CRED_RDBMS;
    S->Check(Api.SessionBegin(S->Svc.get(), S->Err.get(), S->User.get(), Credentials, Mode), "OCISessionBegin");
    S->Begun = true;
    S->Check(Api.AttrSet(S->Svc.get(), OCI_HTYPE_SVCCTX, S->User.get(), 0, OCI_ATTR_SESSION, S->Err.get()),
             "OCIAttrSet");
    {
        // FSession is replaced under the lock, because Cancel reads it from another thread.
        std::lock_guard<std::mutex> Guard(FSessionLock);
        FSession = std::move(S);
    }
    FInTransaction = false;
    try {
        // These formats fix how dates, timestamps and numbers are written as text when fetched and
        // read as text when bound. If this fails, the session is dropped, so Connected reports
        // false.
        ExecSQL("alter session set NLS_DATE_FORMAT='YYYY-MM-DD HH24:MI:SS' "
                "NLS_TIMESTAMP_FORMAT='YYYY-MM-DD HH24:MI:SS.FF' "
                "NLS_TIMESTAMP_TZ_FORMAT='YYYY-MM-DD HH24:MI:SS.FF TZH:TZM' NLS_NUMERIC_CHARACTERS='.,'");
    } catch (...) {
        std::lock_guard<std::mutex> Guard(FSessionLock);
        FSession.reset();
        throw;
    }
}

void TOracleConnection::Close()
{
    if (!FSession)
        return;
    if (FInTransaction) {
        // The rollback status is ignored, so closing goes on even when the connection is already
        // broken.
        FSession->Api.TransRollback(FSession->Svc.get(), FSession->Err.get(), OCI_DEFAULT);
        FInTransaction = false;
    }
    std::lock_guard<std::mutex> Guard(FSessionLock);
    // Statements and queries keep a reference to this session, so they must be destroyed before
    // Close or another Open frees it.
    FSession.reset();
}

void TOracleConnection::Cancel()
{
    // The lock keeps Close or Open from freeing the session while the break is sent.
    std::lock_guard<std::mutex> Guard(FSessionLock);
    if (!FSession)
        return;
    // BreakErr is used so that the break does not write into Err while the other thread's call may
    // still be using it. A failed break is only logged.
    const sword Status = FSession->Api.Break(FSession->Svc.get(), FSession->BreakErr.get());
    if (Status != OCI_SUCCESS)
        TLog::Logger().Debug("OCIBreak: " +
                             OciErrorText(FSession->Api, FSession->BreakErr.get(), OCI_HTYPE_ERROR, Status));
}

std::string TOracleConnection::ServerVersion()
{
    TSession& S = Session();
    OraText Buffer[1024] = {};
    S.Check(S.Api.ServerVersion(S.Svc.get(), S.Err.get(), Buffer, sizeof(Buffer), static_cast<ub1>(OCI_HTYPE_SVCCTX)),
            "OCIServerVersion");
    // The banner may end in blanks or a line break, which are trimmed.
    return TrimRight(reinterpret_cast<const char*>(Buffer));
}

int64_t TOracleConnection::ExecSQL(const std::string& SQL)
{
    // The statement is freed right after it runs; outside a transaction the change is committed on
    // success.
    return Prepare(SQL)->Execute();
}

std::unique_ptr<TDBStatement> TOracleConnection::Prepare(const std::string& SQL)
{
    return std::make_unique<TOracleStatement>(*this, SQL);
}

std::unique_ptr<TDBQuery> TOracleConnection::OpenQuery(const std::string& SQL)
{
    auto Stmt = Prepare(SQL);
    auto Query = Stmt->Open();
    // The query borrows the statement's handle, so both are handed over together.
    return MakeOwningQuery(std::move(Stmt), std::move(Query));
}

void TOracleConnection::StartTransaction()
{
    // Called only so that starting a transaction on a closed connection raises.
    Session();
    // Oracle opens a transaction with the first change; this only stops the commit per statement.
    FInTransaction = true;
}

void TOracleConnection::Commit()
{
    TSession& S = Session();
    // The flag is cleared before the commit, so even after a failed commit the statements go back
    // to committing one by one.
    FInTransaction = false;
    S.Check(S.Api.TransCommit(S.Svc.get(), S.Err.get(), OCI_DEFAULT), "OCITransCommit");
}

void TOracleConnection::Rollback()
{
    TSession& S = Session();
    FInTransaction = false;
    S.Check(S.Api.TransRollback(S.Svc.get(), S.Err.get(), OCI_DEFAULT), "OCITransRollback");
}

std::vector<std::string> TOracleConnection::GetTableNames(const std::string& Schema, const std::string& TableType)
{
    // Any type other than "VIEW" (ignoring case and blanks) lists tables.
    const bool Views = SameText(Trim(TableType), "VIEW");
    const std::string SQL =
        Views ? std::string("select VIEW_NAME from ALL_VIEWS where OWNER=") + OwnerCondition + " order by VIEW_NAME"
              : std::string("select TABLE_NAME from ALL_TABLES where OWNER=") + OwnerCondition + " order by TABLE_NAME";
    return FirstColumn(*this, SQL, {{"owner", Schema}});
}

std::vector<TDBColumnInfo> TOracleConnection::GetColumns(const std::string& Schema, const std::string& Table)
{
    auto Stmt = Prepare(std::string("select COLUMN_NAME, DATA_TYPE, CHAR_LENGTH, DATA_PRECISION, DATA_SCALE, "
                                    "NULLABLE, DATA_DEFAULT from ALL_TAB_COLUMNS where OWNER=") +
                        OwnerCondition + " and TABLE_NAME=:table_name order by COLUMN_ID");
    Stmt->SetParam("owner", Schema);
    Stmt->SetParam("table_name", Table);
    std::vector<TDBColumnInfo> Columns;
    {
        // The inner block closes this query and its statement before the primary-key query runs.
        auto Q = Stmt->Open();
        while (Q->Fetch()) {
            TDBColumnInfo C;
            C.Name = Q->AsText(0);
            C.DataType = Q->AsText(1);
            // NULL length, precision or scale becomes -1, and so does a text StrToIntDef cannot
            // read.
            C.DataLength = Q->IsNull(2) ? -1 : StrToIntDef(Q->AsText(2), -1);
            C.DataPrecision = Q->IsNull(3) ? -1 : StrToIntDef(Q->AsText(3), -1);
            C.DataScale = Q->IsNull(4) ? -1 : StrToIntDef(Q->AsText(4), -1);
            // A column is nullable unless the dictionary says "N".
            C.Nullable = Q->AsText(5) != "N";
            C.Default = Trim(Q->AsText(6));
            Columns.push_back(std::move(C));
        }
    }
    const auto Keys = FirstColumn(
        *this,
        std::string("select cols.COLUMN_NAME from ALL_CONSTRAINTS cons, ALL_CONS_COLUMNS cols "
                    "where cons.CONSTRAINT_TYPE='P' and cons.CONSTRAINT_NAME=cols.CONSTRAINT_NAME "
                    "and cons.OWNER=cols.OWNER and cons.TABLE_NAME=:table_name and cons.OWNER=") +
            OwnerCondition,
        {{"table_name", Table}, {"owner", Schema}});
    // A column is a key when its name appears among the columns of the table's primary-key
    // constraint.
    for (auto& C : Columns)
        C.PrimaryKey = std::find(Keys.begin(), Keys.end(), C.Name) != Keys.end();
    return Columns;
}

std::vector<TDBIndexInfo> TOracleConnection::GetIndexes(const std::string& Schema, const std::string& Table)
{
    auto Stmt = Prepare(
        std::string("select i.INDEX_NAME, i.UNIQUENESS, c.COLUMN_NAME from ALL_INDEXES i, ALL_IND_COLUMNS c "
                    "where c.INDEX_OWNER=i.OWNER and c.INDEX_NAME=i.INDEX_NAME "
                    "and i.TABLE_NAME=:table_name and i.TABLE_OWNER=") +
        OwnerCondition + " order by i.INDEX_NAME, c.COLUMN_POSITION");
    Stmt->SetParam("table_name", Table);
    Stmt->SetParam("owner", Schema);
    std::vector<TDBIndexInfo> Indexes;
    auto Q = Stmt->Open();
    // The rows come ordered by index name and column position, so all rows of one index are
    // adjacent. A new entry starts when the name changes, and its uniqueness is taken from its
    // first row.
    while (Q->Fetch()) {
        const std::string Name = Q->AsText(0);
        if (Indexes.empty() || Indexes.back().Name != Name) {
            TDBIndexInfo I;
            I.Name = Name;
            I.Unique = Q->AsText(1) == "UNIQUE";
            Indexes.push_back(std::move(I));
        }
        Indexes.back().Columns.push_back(Q->AsText(2));
    }
    return Indexes;
}

} // namespace quill
