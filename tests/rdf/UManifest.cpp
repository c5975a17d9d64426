#include "UManifest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "tests/support/UTestSupport.h"

namespace quill::test {

namespace {

enum class TTokKind { Iri, String, Name, Punct };

struct TToken {
    TTokKind Kind;
    std::string Text;
};

std::vector<TToken> Tokenize(const std::string& S, const std::string& FileName)
{
    std::vector<TToken> Tokens;
    std::size_t i = 0;
    auto Fail = [&](const std::string& Why) {
        throw std::runtime_error(FileName + ": " + Why + " at offset " + std::to_string(i));
    };
    while (i < S.size()) {
        char C = S[i];
        if (C == ' ' || C == '\t' || C == '\r' || C == '\n') {
            ++i;
        } else if (C == '#') {
            while (i < S.size() && S[i] != '\n')
                ++i;
        } else if (C == '<') {
            std::size_t End = S.find('>', i);
            if (End == std::string::npos)
                Fail("unterminated IRI");
            Tokens.push_back({TTokKind::Iri, S.substr(i + 1, End - i - 1)});
            i = End + 1;
        } else if (C == '"' || C == '\'') {
            const bool Long = S.compare(i, 3, std::string(3, C)) == 0;
            const std::string Close = Long ? std::string(3, C) : std::string(1, C);
            i += Close.size();
            std::string Text;
            while (true) {
                if (i >= S.size())
                    Fail("unterminated string");
                if (S.compare(i, Close.size(), Close) == 0) {
                    i += Close.size();
                    break;
                }
                if (S[i] == '\\' && i + 1 < S.size()) {
                    char E = S[i + 1];
                    Text += E == 'n' ? '\n' : E == 't' ? '\t' : E;
                    i += 2;
                } else {
                    Text += S[i++];
                }
            }
            Tokens.push_back({TTokKind::String, Text});
            // A language tag or datatype is of no use here.
            if (i < S.size() && S[i] == '@')
                while (i < S.size() && S[i] != ' ' && S[i] != '\n' && S[i] != ';')
                    ++i;
        } else if (C == ';' || C == '.' || C == ',' || C == '(' || C == ')' || C == '[' || C == ']') {
            Tokens.push_back({TTokKind::Punct, std::string(1, C)});
            ++i;
        } else {
            std::size_t Start = i;
            while (i < S.size() && !std::isspace(static_cast<unsigned char>(S[i])) && S[i] != ';' && S[i] != ',' &&
                   S[i] != '(' && S[i] != ')' && S[i] != '<' && S[i] != '"') {
                // A "." ends the name unless another name character follows it.
                if (S[i] == '.' && (i + 1 >= S.size() || std::isspace(static_cast<unsigned char>(S[i + 1]))))
                    break;
                ++i;
            }
            if (i == Start)
                Fail("unexpected character");
            Tokens.push_back({TTokKind::Name, S.substr(Start, i - Start)});
        }
    }
    return Tokens;
}

std::string LocalPart(const std::string& Name)
{
    std::size_t P = Name.find(':');
    return P == std::string::npos ? Name : Name.substr(P + 1);
}

} // namespace

std::vector<TManifestEntry> ReadManifest(const std::string& FileName)
{
    const std::string Dir = std::filesystem::path(FileName).parent_path().string();
    const std::vector<TToken> T = Tokenize(ReadFileBytes(FileName), FileName);
    std::size_t i = 0;
    auto Fail = [&](const std::string& Why) {
        throw std::runtime_error(FileName + ": " + Why + " at token " + std::to_string(i));
    };
    auto Next = [&]() -> const TToken& {
        if (i >= T.size())
            Fail("unexpected end");
        return T[i++];
    };
    auto IsPunct = [&](const char* P) { return i < T.size() && T[i].Kind == TTokKind::Punct && T[i].Text == P; };

    std::vector<std::string> Order;
    std::map<std::string, TManifestEntry> ById;
    while (i < T.size()) {
        if (T[i].Kind == TTokKind::Name && (T[i].Text == "@prefix" || T[i].Text == "@base")) {
            while (!IsPunct("."))
                Next();
            Next();
            continue;
        }
        const TToken Subject = Next();
        TManifestEntry E;
        E.Id = Subject.Text;
        bool IsEntry = Subject.Kind == TTokKind::Iri && Subject.Text.starts_with("#");
        while (true) {
            if (IsPunct(".")) {
                Next();
                break;
            }
            const std::string Pred = Next().Text;
            do {
                if (IsPunct(","))
                    Next();
                if (IsPunct("(")) {
                    Next();
                    while (!IsPunct(")")) {
                        const TToken& Item = Next();
                        if (Pred == "mf:entries")
                            Order.push_back(Item.Text);
                    }
                    Next();
                    continue;
                }
                if (IsPunct("[")) {
                    int Depth = 0;
                    do {
                        if (IsPunct("["))
                            ++Depth;
                        else if (IsPunct("]"))
                            --Depth;
                        Next();
                    } while (Depth > 0);
                    continue;
                }
                const TToken& Obj = Next();
                if (Pred == "a" || Pred == "rdf:type")
                    E.Type = LocalPart(Obj.Text);
                else if (Pred == "mf:name")
                    E.Name = Obj.Text;
                else if (Pred == "rdfs:comment")
                    E.Comment = Obj.Text;
                else if (Pred == "mf:action")
                    E.Action = Dir + "/" + Obj.Text;
                else if (Pred == "mf:result")
                    E.Result = Dir + "/" + Obj.Text;
            } while (IsPunct(","));
            if (IsPunct(";"))
                Next();
            else if (!IsPunct("."))
                Fail("expected ';' or '.' after the objects of " + Pred);
        }
        if (IsEntry)
            ById[E.Id] = E;
    }
    std::vector<TManifestEntry> Entries;
    for (const std::string& Id : Order) {
        auto It = ById.find(Id);
        if (It == ById.end() || It->second.Type.empty() || It->second.Action.empty())
            throw std::runtime_error(FileName + ": the entry " + Id + " is not described");
        Entries.push_back(It->second);
    }
    return Entries;
}

// ---------------------------------------------------------------- graph comparison

namespace {

std::string TermText(const TRdfTerm& T)
{
    switch (T.Kind) {
    case TRdfTermKind::Iri: return "<" + T.Value + ">";
    case TRdfTermKind::BlankNode: return "_:" + T.Value;
    case TRdfTermKind::Literal: {
        std::string S = "\"" + T.Value + "\"";
        if (!T.Language.empty())
            S += "@" + T.Language;
        if (!T.Datatype.empty())
            S += "^^<" + T.Datatype + ">";
        return S;
    }
    case TRdfTermKind::None: break;
    }
    return "";
}

const TRdfTerm& TermAt(const TRdfStatement& St, int i)
{
    return i == 0 ? St.Subject : i == 1 ? St.Predicate : i == 2 ? St.Object : St.Graph;
}

bool HasBlank(const TRdfStatement& St)
{
    for (int k = 0; k < 4; ++k)
        if (TermAt(St, k).IsBlank())
            return true;
    return false;
}

struct TMatcher {
    const std::vector<const TRdfStatement*>& A;
    const std::vector<const TRdfStatement*>& B;
    std::vector<bool> Used;
    std::map<std::string, std::string> AtoB, BtoA;

    bool Match(std::size_t Index)
    {
        if (Index == A.size())
            return true;
        for (std::size_t j = 0; j < B.size(); ++j) {
            if (Used[j])
                continue;
            std::vector<std::string> Added;
            bool Ok = true;
            for (int k = 0; k < 4 && Ok; ++k) {
                const TRdfTerm& X = TermAt(*A[Index], k);
                const TRdfTerm& Y = TermAt(*B[j], k);
                if (X.IsBlank() && Y.IsBlank()) {
                    auto It = AtoB.find(X.Value);
                    if (It != AtoB.end()) {
                        Ok = It->second == Y.Value;
                    } else if (BtoA.count(Y.Value)) {
                        Ok = false;
                    } else {
                        AtoB[X.Value] = Y.Value;
                        BtoA[Y.Value] = X.Value;
                        Added.push_back(X.Value);
                    }
                } else {
                    Ok = X == Y;
                }
            }
            if (Ok) {
                Used[j] = true;
                if (Match(Index + 1))
                    return true;
                Used[j] = false;
            }
            for (const std::string& Label : Added) {
                BtoA.erase(AtoB[Label]);
                AtoB.erase(Label);
            }
        }
        return false;
    }
};

} // namespace

std::string StatementText(const TRdfStatement& St)
{
    std::string S = TermText(St.Subject) + " " + TermText(St.Predicate) + " " + TermText(St.Object);
    if (St.Graph.Kind != TRdfTermKind::None)
        S += " " + TermText(St.Graph);
    return S + " .";
}

bool SameGraph(const std::vector<TRdfStatement>& A, const std::vector<TRdfStatement>& B, std::string& Why)
{
    if (A.size() != B.size()) {
        Why = std::to_string(A.size()) + " statements against " + std::to_string(B.size());
        return false;
    }
    std::vector<std::string> GroundA, GroundB;
    std::vector<const TRdfStatement*> BlankA, BlankB;
    for (const TRdfStatement& St : A)
        HasBlank(St) ? BlankA.push_back(&St) : GroundA.push_back(StatementText(St));
    for (const TRdfStatement& St : B)
        HasBlank(St) ? BlankB.push_back(&St) : GroundB.push_back(StatementText(St));
    std::sort(GroundA.begin(), GroundA.end());
    std::sort(GroundB.begin(), GroundB.end());
    if (GroundA != GroundB) {
        auto Diff = std::mismatch(GroundA.begin(), GroundA.end(), GroundB.begin(), GroundB.end());
        Why = "first difference: " + (Diff.first != GroundA.end() ? *Diff.first : std::string("(none)")) + " against " +
              (Diff.second != GroundB.end() ? *Diff.second : std::string("(none)"));
        return false;
    }
    if (BlankA.size() != BlankB.size()) {
        Why = "different numbers of statements with blank nodes";
        return false;
    }
    TMatcher M{BlankA, BlankB, std::vector<bool>(BlankB.size()), {}, {}};
    if (!M.Match(0)) {
        Why = "the statements with blank nodes do not map onto each other";
        return false;
    }
    return true;
}

} // namespace quill::test
