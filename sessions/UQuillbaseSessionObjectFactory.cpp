/*
 * Fills the base factory's tables for RDF-to-table sessions: extensions map to convert-type names,
 * those names map to file dialog settings, and role/kind pairs map to class names.
 */
#include "sessions/UQuillbaseSessionObjectFactory.h"

#include "engine/UFolderChoiceOptions.h"
#include "rdf/URdfSourceOptions.h"

namespace quill {

TQuillbaseSessionObjectFactory::TQuillbaseSessionObjectFactory()
{
    // Initialize is called here rather than in the base constructor, because virtual calls made
    // during the base's construction would not reach these overrides.
    Initialize();
}

void TQuillbaseSessionObjectFactory::RegisterExtensions()
{
    AddExtension(".rif", "RdfToTable");
    AddExtension(".rin", "RdfSetToTable");
}

void TQuillbaseSessionObjectFactory::RegisterFileSettings()
{
    AddFileSetting("RdfToTable", {"1To1SessionList", "1 To 1 Rdf Import Session (*.rif)|*.rif", "rif", "Load"});
    AddFileSetting("RdfSetToTable", {"NTo1SessionList", "N To 1 Rdf Import Session (*.rin)|*.rin", "rin", "Load"});
}

void TQuillbaseSessionObjectFactory::RegisterClasses()
{
    // Kind "Rdf" is the key GetSourceTypeClass looks up. The set-choice roles reuse the folder
    // choice classes for N-to-1 sessions.
    AddSourceClass("SourceUIPackage", "Rdf", "RdfSourceUIPackage");
    AddSourceClass("SourceOptions", "Rdf", "RdfSourceOptions");
    AddSourceClass("SourceController", "Rdf", "RdfSourceController");
    AddSourceClass("SourceSetChoiceUIPackage", "Rdf", "FolderChoiceUIPackage");
    AddSourceClass("SourceSetChoiceOptions", "Rdf", "FolderChoiceOptions");
    AddSourceClass("SourceSetChoiceController", "Rdf", "FolderChoiceController");
    AddDestClass("DestUIPackage", "Table", "TableDestUIPackage");
    AddDestClass("DestOptions", "Table", "TableDestOptions");
    AddDestClass("DestController", "Table", "TableDestController");

    // The window classes (UI packages, controllers) are made by the window layer; the options
    // classes that this layer can see are made here.
    RegisterModelClass(QualifiedClassName("RdfSourceOptions"), [] { return std::make_unique<TRdfSourceOptions>(); });
    RegisterModelClass(QualifiedClassName("FolderChoiceOptions"),
                       [] { return std::make_unique<TFolderChoiceOptions>(); });
}

} // namespace quill
