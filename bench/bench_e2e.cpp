// End-to-end import throughput: generated N-Triples, an S-P-O session into a Sqlite table, run
// the way the command line runs a session (destination factory logged on from the session's
// TargetDB section, session object factory with the table destination, session executor). Also
// the database writer alone, fed the same number of S-P-O rows, to tell the writing part apart.
//
//   bench_e2e <work-folder> [triples]
//
// Every figure is printed as a line "RESULT|bench_e2e|<measure>|<value>|<unit>|<target>".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "bench/UBenchSupport.h"
#include "db/UDBConnection.h"
#include "db/UDBConvertObjectFactory.h"
#include "db/UDBLogon.h"
#include "db/UDBObjectFactory.h"
#include "db/UDBTableStruct.h"
#include "db/UTableDestOptions.h"
#include "db/UUniDBWriter.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/ULogConvertOutputer.h"
#include "sessions/UQuillbaseSessionObjectFactory.h"

using namespace quill;
using quill::bench::Seconds;

namespace {

void Result(const std::string& Measure, double Value, const std::string& Unit, const std::string& Target)
{
    std::printf("RESULT|bench_e2e|%s|%.0f|%s|%s\n", Measure.c_str(), Value, Unit.c_str(), Target.c_str());
    std::fflush(stdout);
}

std::string Subject(int64_t I)
{
    return "http://example.org/resource/r" + std::to_string(I / 6);
}

// Six statements per subject: a type, a label, a typed number, a text, a link and a date.
void Generate(const std::string& Path, int64_t Triples)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    std::string Chunk;
    for (int64_t I = 0; I < Triples; ++I) {
        const std::string S = "<" + Subject(I) + ">";
        switch (I % 6) {
        case 0: Chunk += S + " <http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://example.org/ontology/City>"; break;
        case 1: Chunk += S + " <http://www.w3.org/2000/01/rdf-schema#label> \"Resource " + std::to_string(I) + "\"@en"; break;
        case 2: Chunk += S + " <http://example.org/ontology/population> \"" + std::to_string(I * 7) + "\"^^<http://www.w3.org/2001/XMLSchema#integer>"; break;
        case 3: Chunk += S + " <http://example.org/ontology/name> \"Z\xC3\xBCrich \\\"Altstadt\\\" " + std::to_string(I % 977) + "\""; break;
        case 4: Chunk += S + " <http://example.org/ontology/related> <" + Subject(I * 31 % (Triples + 1)) + ">"; break;
        default: Chunk += S + " <http://example.org/ontology/founded> \"1850-01-0" + std::to_string(1 + I % 9) + "\"^^<http://www.w3.org/2001/XMLSchema#date>"; break;
        }
        Chunk += " .\n";
        if (Chunk.size() > (1 << 20)) {
            Out << Chunk;
            Chunk.clear();
        }
    }
    Out << Chunk;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_e2e <work-folder> [triples]\n";
        return 2;
    }
    const std::string Dir = argv[1];
    const int64_t Triples = argc > 2 ? std::atoll(argv[2]) : 1000000;
    std::filesystem::create_directories(Dir);
    const std::string Nt = Dir + "/data.nt";
    const std::string Db = Dir + "/dest.db";
    const std::string SessionFile = Dir + "/import.rif";
    Generate(Nt, Triples);
    std::filesystem::remove(Db);
    {
        std::ofstream S(SessionFile, std::ios::trunc);
        S << "[Load]\nConvertType=RdfToTable\nSourceType=Rdf\nDestType=Table\nSourceFile=" << Nt
          << "\nRdfDataMode=S-P-O\nDestTable=SPO\nLoadType=1\nErrorsToAllow=0\n"
          << "[TargetDB]\nDBType=Sqlite\nDatabase=" << Db << "\n";
    }
    std::cerr << "data: " << Triples << " triples, " << std::filesystem::file_size(Nt) / 1048576 << " MiB\n";

    auto Dest = CreateDBObjectFactory(ResolveDestDBType({}, SessionFile));
    Dest->GetDBLogon().LogonByIni(SessionFile, "TargetDB");
    TDBConnection& Conn = Dest->GetConnection();
    Conn.ExecSQL("create table SPO (subject varchar(255), predicate varchar(255), object text)");
    TDBConvertObjectFactory Convert;
    Convert.SetConnection(&Conn);
    TQuillbaseSessionObjectFactory Sessions;
    RegisterTableDestOptions(Sessions, Dest.get(), &Convert);

    // The whole road: session load, parse, triple table, S-P-O rows, record loop, writer.
    const double T = Seconds([&] {
        auto Session = Sessions.LoadSession(SessionFile);
        auto Executor = Sessions.CreateExecutor(SessionFile);
        auto Outputer = Sessions.CreateOutputer(SessionFile, Dir + "/import.log");
        Executor->SetSession(Session.get());
        Executor->SetOutputer(Outputer.get());
        Executor->Execute();
    });
    int64_t Rows = 0;
    {
        auto Q = Conn.OpenQuery("select count(*) from SPO");
        Q->Fetch();
        Rows = std::atoll(Q->AsText(0).c_str());
    }
    if (Rows != Triples)
        std::cerr << "rows stored: " << Rows << " of " << Triples << "\n";
    Result("session import S-P-O into Sqlite, rows/s", Rows / T, "1/s", ">= 300000");

    // The writer alone with rows of the same shape.
    TDBTableStruct Struct;
    Struct.SetDBObjectFactory(Dest.get());
    Struct.SetTableName("SPO");
    Struct.SetLoadType("Replace");
    Struct.FillStruct();
    auto Writer = Convert.CreateWriter();
    Writer->SetTableStruct(Struct);
    const std::string Object = "Z\xC3\xBCrich \"Altstadt\" 123";
    const double W = Seconds([&] {
        Writer->BeforeWork();
        for (int64_t I = 0; I < Triples; ++I) {
            Writer->BeginRecord();
            Writer->SetValue(0, Subject(I));
            Writer->SetValue(1, "name");
            Writer->SetValue(2, Object);
            Writer->Write();
        }
        Writer->FlushBatch();
        Writer->AfterWork();
    });
    Result("TSqliteWriter batch_operate alone, rows/s", Triples / W, "1/s", "");
    Dest->GetDBLogon().Logoff();
    return 0;
}
