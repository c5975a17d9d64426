/*
 * Resolves IRI references against a base following RFC 3986 section 5, and turns local file names
 * into file IRIs. SplitIri cuts a string into scheme, authority, path, query and fragment as views
 * into the input, with flags that tell an absent part from an empty one. ResolveIri takes each
 * part from the reference or the base and passes paths through AppendWithoutDotSegments.
 */
#include "rdf/UIriResolver.h"

#include <filesystem>

namespace quill {

namespace {

// The views point into the string that was split, so that string must outlive the result.
struct TIriRef {
    std::string_view Scheme, Authority, Path, Query, Fragment;
    bool HasScheme = false, HasAuthority = false, HasQuery = false, HasFragment = false;
};

bool IsAsciiAlpha(char C)
{
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsSchemeChar(char C)
{
    return IsAsciiAlpha(C) || (C >= '0' && C <= '9') || C == '+' || C == '-' || C == '.';
}

std::size_t SchemeLength(std::string_view S)
{
    if (S.empty() || !IsAsciiAlpha(S[0]))
        return 0;
    std::size_t I = 1;
    while (I < S.size() && IsSchemeChar(S[I]))
        ++I;
    // Returns the scheme's length, which is also the index of its ':'; 0 means there is no scheme,
    // as for "a/b:c", where '/' ends the scan first.
    return I < S.size() && S[I] == ':' ? I : 0;
}

TIriRef SplitIri(std::string_view S)
{
    TIriRef R;
    std::size_t I = SchemeLength(S);
    if (I > 0) {
        R.Scheme = S.substr(0, I);
        R.HasScheme = true;
        ++I;
    }
    if (S.substr(I, 2) == "//") {
        std::size_t E = S.find_first_of("/?#", I + 2);
        if (E == std::string_view::npos)
            E = S.size();
        R.Authority = S.substr(I + 2, E - I - 2);
        R.HasAuthority = true;
        I = E;
    }
    std::size_t E = S.find_first_of("?#", I);
    if (E == std::string_view::npos)
        E = S.size();
    R.Path = S.substr(I, E - I);
    I = E;
    if (I < S.size() && S[I] == '?') {
        E = S.find('#', I);
        if (E == std::string_view::npos)
            E = S.size();
        R.Query = S.substr(I + 1, E - I - 1);
        R.HasQuery = true;
        I = E;
    }
    if (I < S.size() && S[I] == '#') {
        R.Fragment = S.substr(I + 1);
        R.HasFragment = true;
    }
    return R;
}

// Whether a path holds a "." or ".." segment, so an absolute reference without one (nearly
// every IRI of a document) is copied as it stands.
bool HasDotSegment(std::string_view Path)
{
    // "/a/../b" and "./x" count, but "/a/.b" and "x..y" do not, since the dots must fill a whole
    // segment.
    for (std::size_t P = Path.find('.'); P != std::string_view::npos; P = Path.find('.', P + 1)) {
        const bool AtStart = P == 0 || Path[P - 1] == '/';
        std::size_t E = P + 1;
        if (E < Path.size() && Path[E] == '.')
            ++E;
        if (AtStart && (E == Path.size() || Path[E] == '/'))
            return true;
    }
    return false;
}

void PopLastSegment(std::string& Out, std::size_t Start)
{
    const std::size_t Slash = Out.rfind('/');
    // Never cuts below Start, so a leading "/.." cannot remove the scheme or authority already in
    // Out.
    Out.resize(Slash == std::string::npos || Slash < Start ? Start : Slash);
}

// RFC 3986 section 5.2.4, appending the result to Out; segments are only ever removed from
// what this call appended.
void AppendWithoutDotSegments(std::string& Out, std::string_view In)
{
    const std::size_t Start = Out.size();
    while (!In.empty()) {
        if (In.starts_with("../")) {
            In.remove_prefix(3);
        } else if (In.starts_with("./")) {
            In.remove_prefix(2);
        } else if (In.starts_with("/./")) {
            In.remove_prefix(2);
        } else if (In == "/.") {
            In = "/";
        } else if (In.starts_with("/../")) {
            In.remove_prefix(3);
            PopLastSegment(Out, Start);
        } else if (In == "/..") {
            In = "/";
            PopLastSegment(Out, Start);
        } else if (In == "." || In == "..") {
            In = {};
        } else {
            std::size_t End = In.find('/', 1);
            if (End == std::string_view::npos)
                End = In.size();
            // Copies one segment together with its leading "/", for example "/a" from "/a/b".
            Out.append(In.substr(0, End));
            In.remove_prefix(End);
        }
    }
}

void AppendAuthority(std::string& Out, const TIriRef& X)
{
    if (X.HasAuthority) {
        Out += "//";
        Out.append(X.Authority);
    }
}

void AppendQuery(std::string& Out, const TIriRef& X)
{
    if (X.HasQuery) {
        Out += '?';
        Out.append(X.Query);
    }
}

} // namespace

void ResolveIri(std::string_view Base, std::string_view Reference, std::string& Out)
{
    const TIriRef R = SplitIri(Reference);
    // An empty base leaves a relative reference unresolved.
    if ((R.HasScheme && !HasDotSegment(R.Path)) || (Base.empty() && !R.HasScheme)) {
        Out.assign(Reference);
        return;
    }
    const TIriRef B = SplitIri(Base);
    Out.clear();
    Out.reserve(Base.size() + Reference.size());
    const TIriRef& Scheme = R.HasScheme ? R : B;
    if (Scheme.HasScheme) {
        Out.append(Scheme.Scheme);
        Out += ':';
    }
    if (R.HasScheme || R.HasAuthority) {
        AppendAuthority(Out, R);
        AppendWithoutDotSegments(Out, R.Path);
        AppendQuery(Out, R);
    } else if (R.Path.empty()) {
        AppendAuthority(Out, B);
        Out.append(B.Path);
        AppendQuery(Out, R.HasQuery ? R : B);
    } else {
        AppendAuthority(Out, B);
        if (R.Path.front() == '/') {
            AppendWithoutDotSegments(Out, R.Path);
        } else {
            // Merge (section 5.2.3): the base path up to its last "/", then the reference.
            std::string Merged;
            if (B.HasAuthority && B.Path.empty()) {
                Merged = "/";
            } else {
                const std::size_t Slash = B.Path.rfind('/');
                if (Slash != std::string_view::npos)
                    Merged.assign(B.Path.substr(0, Slash + 1));
            }
            Merged.append(R.Path);
            AppendWithoutDotSegments(Out, Merged);
        }
        AppendQuery(Out, R);
    }
    // The base's fragment never carries over.
    if (R.HasFragment) {
        Out += '#';
        Out.append(R.Fragment);
    }
}

std::string ResolveIri(std::string_view Base, std::string_view Reference)
{
    std::string Out;
    ResolveIri(Base, Reference, Out);
    return Out;
}

std::string FileNameToIri(const std::string& FileName)
{
    std::error_code Ec;
    std::filesystem::path P = std::filesystem::absolute(FileName, Ec);
    // If absolute fails, the name is used as given; lexically_normal drops "." and ".." and
    // generic_string uses "/" as separator.
    const std::string Path = (Ec ? std::filesystem::path(FileName) : P).lexically_normal().generic_string();
    static const char Hex[] = "0123456789ABCDEF";
    std::string Iri = "file://";
    if (Path.empty() || Path.front() != '/')
        Iri += '/';
    for (char C : Path) {
        const auto U = static_cast<unsigned char>(C);
        const bool Plain = (U >= 'a' && U <= 'z') || (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9') ||
                           std::string_view("-._~/!$&'()*+,;=:@").find(C) != std::string_view::npos;
        if (Plain) {
            Iri += C;
        } else {
            // Each byte outside the plain set becomes %XX in upper-case hex, so a multi-byte UTF-8
            // character gives several such triples.
            Iri += '%';
            Iri += Hex[U >> 4];
            Iri += Hex[U & 15];
        }
    }
    return Iri;
}

} // namespace quill
