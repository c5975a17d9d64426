#pragma once
// Makes the database writer and the date format parser of the destination's database kind,
// from the kind table (UDBKinds.h) by the naming convention "U" + kind + "Writer.T" + kind +
// "Writer" (for Oracle "UOracleWriter.TOracleWriter"). The application makes one for the destination and gives it
// the destination connection.
#include <memory>
#include <string>

namespace quill {

class TDBConnection;
class TDateFormatParser;
class TUniDBWriter;

class TDBConvertObjectFactory {
public:
    // The connection is lent and must outlive the writers made here.
    void SetConnection(TDBConnection* Connection) { FConnection = Connection; }
    TDBConnection* Connection() const { return FConnection; }

    // A new writer of the connection's kind, bound to the connection; the caller owns it.
    // Raises "Can not find class type: " + the qualified name for a kind without a writer, and
    // "Cast Error: TObject to TDBWriter, Real type: " + class for a class of another base.
    std::unique_ptr<TUniDBWriter> CreateWriter() const;
    // A writer of a named kind ("Oracle", "SQLite"), bound to the factory's connection.
    std::unique_ptr<TUniDBWriter> CreateWriter(const std::string& Kind) const;
    // A new date format parser of a database kind; the caller owns it.
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const std::string& Kind);

private:
    TDBConnection* FConnection = nullptr;
};

} // namespace quill
