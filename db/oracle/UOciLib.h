#pragma once
// Our own thin binding of the Oracle Call Interface: the few OCI types, constants and functions
// the Oracle connection uses, declared here and taken from the Oracle client library
// (libclntsh.so, Oracle Instant Client) with dlopen on first use. No Oracle header or SDK is
// needed to build. Every OCI status ends in this unit or in UOracleConnection: a failure raises
// EQuillError naming the call, then Oracle's own text ("OCISessionBegin: ORA-01017: invalid
// username/password; logon denied").
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quill::oci {

using sword = int;
using ub1 = uint8_t;
using sb1 = int8_t;
using ub2 = uint16_t;
using sb2 = int16_t;
using ub4 = uint32_t;
using sb4 = int32_t;
using sb8 = int64_t;
using OraText = unsigned char;

struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCISnapshot;

// Status codes.
inline constexpr sword OCI_SUCCESS = 0;
inline constexpr sword OCI_SUCCESS_WITH_INFO = 1;
inline constexpr sword OCI_NO_DATA = 100;
inline constexpr sword OCI_ERROR = -1;
inline constexpr sword OCI_INVALID_HANDLE = -2;
inline constexpr sword OCI_NEED_DATA = 99;
inline constexpr sword OCI_STILL_EXECUTING = -3123;

// Modes.
inline constexpr ub4 OCI_DEFAULT = 0x00000000;
inline constexpr ub4 OCI_THREADED = 0x00000001;
inline constexpr ub4 OCI_SYSDBA = 0x00000002;
inline constexpr ub4 OCI_SYSOPER = 0x00000004;
inline constexpr ub4 OCI_DESCRIBE_ONLY = 0x00000010;
inline constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x00000020;
inline constexpr ub4 OCI_BATCH_ERRORS = 0x00000080;
inline constexpr ub4 OCI_NTV_SYNTAX = 1;
inline constexpr ub2 OCI_FETCH_NEXT = 0x02;
inline constexpr ub4 OCI_CRED_RDBMS = 1;
inline constexpr ub4 OCI_CRED_EXT = 2;

// Handle and descriptor types.
inline constexpr ub4 OCI_HTYPE_ENV = 1;
inline constexpr ub4 OCI_HTYPE_ERROR = 2;
inline constexpr ub4 OCI_HTYPE_SVCCTX = 3;
inline constexpr ub4 OCI_HTYPE_STMT = 4;
inline constexpr ub4 OCI_HTYPE_SERVER = 8;
inline constexpr ub4 OCI_HTYPE_SESSION = 9;
inline constexpr ub4 OCI_DTYPE_PARAM = 53;

// Attributes.
inline constexpr ub4 OCI_ATTR_DATA_SIZE = 1;
inline constexpr ub4 OCI_ATTR_DATA_TYPE = 2;
inline constexpr ub4 OCI_ATTR_NAME = 4;
inline constexpr ub4 OCI_ATTR_PRECISION = 5;
inline constexpr ub4 OCI_ATTR_SCALE = 6;
inline constexpr ub4 OCI_ATTR_SERVER = 6;
inline constexpr ub4 OCI_ATTR_SESSION = 7;
inline constexpr ub4 OCI_ATTR_ROW_COUNT = 9;
inline constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;
inline constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;
inline constexpr ub4 OCI_ATTR_USERNAME = 22;
inline constexpr ub4 OCI_ATTR_PASSWORD = 23;
inline constexpr ub4 OCI_ATTR_STMT_TYPE = 24;
inline constexpr ub4 OCI_ATTR_NUM_DML_ERRORS = 73;
inline constexpr ub4 OCI_ATTR_DML_ROW_OFFSET = 74;

inline constexpr ub2 OCI_STMT_SELECT = 1;

// External data types.
inline constexpr ub2 SQLT_CHR = 1;
inline constexpr ub2 SQLT_NUM = 2;
inline constexpr ub2 SQLT_LNG = 8;
inline constexpr ub2 SQLT_RID = 11;
inline constexpr ub2 SQLT_DAT = 12;
inline constexpr ub2 SQLT_BFLOAT = 21;
inline constexpr ub2 SQLT_BDOUBLE = 22;
inline constexpr ub2 SQLT_BIN = 23;
inline constexpr ub2 SQLT_LBI = 24;
inline constexpr ub2 SQLT_AFC = 96;
inline constexpr ub2 SQLT_AVC = 97;
inline constexpr ub2 SQLT_IBFLOAT = 100;
inline constexpr ub2 SQLT_IBDOUBLE = 101;
inline constexpr ub2 SQLT_RDD = 104;
inline constexpr ub2 SQLT_CLOB = 112;
inline constexpr ub2 SQLT_BLOB = 113;
inline constexpr ub2 SQLT_DATE = 184;
inline constexpr ub2 SQLT_TIMESTAMP = 187;
inline constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
inline constexpr ub2 SQLT_INTERVAL_YM = 189;
inline constexpr ub2 SQLT_INTERVAL_DS = 190;
inline constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;

// Character set id of AL32UTF8: the environment always talks UTF-8, whatever NLS_LANG says.
inline constexpr ub2 AL32UTF8 = 873;

// The functions taken from the client library.
struct TOciApi {
    sword (*EnvNlsCreate)(OCIEnv** envp, ub4 mode, void* ctxp, void* (*malocfp)(void*, size_t),
                          void* (*ralocfp)(void*, void*, size_t), void (*mfreefp)(void*, void*), size_t xtramem_sz,
                          void** usrmempp, ub2 charset, ub2 ncharset) = nullptr;
    sword (*HandleAlloc)(const void* parenth, void** hndlpp, ub4 type, size_t xtramem_sz, void** usrmempp) = nullptr;
    sword (*HandleFree)(void* hndlp, ub4 type) = nullptr;
    sword (*DescriptorFree)(void* descp, ub4 type) = nullptr;
    sword (*ErrorGet)(void* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp, ub4 bufsiz,
                      ub4 type) = nullptr;
    sword (*AttrGet)(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                     OCIError* errhp) = nullptr;
    sword (*AttrSet)(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype,
                     OCIError* errhp) = nullptr;
    sword (*ParamGet)(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) = nullptr;
    sword (*ServerAttach)(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4 mode) = nullptr;
    sword (*ServerDetach)(OCIServer* srvhp, OCIError* errhp, ub4 mode) = nullptr;
    sword (*SessionBegin)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) = nullptr;
    sword (*SessionEnd)(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode) = nullptr;
    sword (*StmtPrepare2)(OCISvcCtx* svchp, OCIStmt** stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                          const OraText* key, ub4 keylen, ub4 language, ub4 mode) = nullptr;
    sword (*StmtRelease)(OCIStmt* stmtp, OCIError* errhp, const OraText* key, ub4 keylen, ub4 mode) = nullptr;
    sword (*StmtExecute)(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                         const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode) = nullptr;
    sword (*StmtFetch2)(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 scrollOffset,
                        ub4 mode) = nullptr;
    sword (*BindByName2)(OCIStmt* stmtp, OCIBind** bindp, OCIError* errhp, const OraText* placeholder, sb4 placeh_len,
                         void* valuep, sb8 value_sz, ub2 dty, void* indp, ub4* alenp, ub2* rcodep, ub4 maxarr_len,
                         ub4* curelep, ub4 mode) = nullptr;
    sword (*DefineByPos2)(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position, void* valuep, sb8 value_sz,
                          ub2 dty, void* indp, ub4* rlenp, ub2* rcodep, ub4 mode) = nullptr;
    sword (*TransCommit)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) = nullptr;
    sword (*TransRollback)(OCISvcCtx* svchp, OCIError* errhp, ub4 flags) = nullptr;
    sword (*ServerVersion)(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) = nullptr;
    sword (*Ping)(OCISvcCtx* svchp, OCIError* errhp, ub4 mode) = nullptr;
    sword (*Break)(void* hndlp, OCIError* errhp) = nullptr;
};

// The library names tried in turn: "libclntsh.so", the versioned names of recent Instant Client
// releases, then $ORACLE_HOME/lib/libclntsh.so of a full client.
std::vector<std::string> OciLibraryNames();

// The client's functions, loading the library on first use (and trying again after a failure,
// so that nothing is cached from a failed attempt). Raises EQuillError with OciLoadErrorMessage
// when no library loads, or naming the function the library lacks (a client older than 12.1).
const TOciApi& OciApi();

// "Can not load the Oracle client library; tried: <name>: <loader text>; <name>: ... . Oracle
// access needs Oracle Instant Client: install it and add its folder to LD_LIBRARY_PATH."
// Attempts holds each name tried with the loader's text for it, in the order tried.
std::string OciLoadErrorMessage(const std::vector<std::pair<std::string, std::string>>& Attempts);

// Oracle's text for the last failure recorded in a handle ("ORA-00942: table or view does not
// exist"), or a text naming the status when the handle holds none.
std::string OciErrorText(const TOciApi& Api, void* Handle, ub4 HandleType, sword Status);
// The Oracle error number of the last failure recorded in an error handle, 0 when none.
sb4 OciErrorCode(const TOciApi& Api, OCIError* Handle);

// Raises EQuillError with Call (the OCI function, "OCIStmtExecute"), ": " and OciErrorText unless
// Status is OCI_SUCCESS or OCI_SUCCESS_WITH_INFO.
void OciCheck(const TOciApi& Api, OCIError* Err, sword Status, const char* Call);

// Whether an Oracle error number means the connection itself is gone or unusable (ORA-03113,
// ORA-03114, ORA-03135, ORA-01012, ORA-12xxx ...), as against a failure of one statement or row.
bool IsOciConnectionError(sb4 Code);

// Frees an OCI handle of one type; the holders below own their handles.
struct TOciHandleDeleter {
    ub4 Type = 0;
    void operator()(void* Handle) const;
};
template <typename T>
using TOciHandle = std::unique_ptr<T, TOciHandleDeleter>;

} // namespace quill::oci
