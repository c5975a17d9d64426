#pragma once
// The RDF source page: one RDF file, its first lines, how its triples become rows ("S-P-O" or
// "Relational" with a class) and a preview grid of those rows. Its controls are driven by
// TRdfSourceView (URdfSourceController).
#include "ui/UWizardDlg.h"

namespace quill::ui {

class TOpenRdfDlg : public TWizardDlg {
    Q_OBJECT
public:
    // The filter of the file edit's dialog, as the page states it.
    static constexpr const char* RdfFileFilter =
        "RDF files (*.ttl;*n3,*.ntriples;*.nt;*.nq;*.rdf;*.owl;*.jsonld;*.json)|*.ttl;*.n3;*.ntriples;*.nt;*.nq;"
        "*.rdf;*.owl;*.jsonld;*.json|All files (*.*)|*.*";

    explicit TOpenRdfDlg(QWidget* Parent = nullptr);
    // Lays the page's own controls out on Work (the page's work area).
    static void BuildControls(QWidget& Work);
};

} // namespace quill::ui
