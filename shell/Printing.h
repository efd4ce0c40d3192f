// Printing: the pages of a print (the blue line, the composition or the analysis), drawn the
// same way on the printer, on the print preview's page and into a PDF file; the program's one
// printer with its orientation and colour mode; and the print dialog behind an interface, so
// that the tests can print to a PDF file without a dialog.
#pragma once

#include "output/BlueLineLayout.h"
#include "output/PrintLayout.h"

#include <QFont>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace tollmarch {

class UserDialogs;

/// What the pages are drawn from, read at the moment of printing.
struct PrintSource {
    const TouchRecord* touch = nullptr;
    const CompositionModel* model = nullptr;
    const Settings* settings = nullptr;
    std::string compositionText;
    std::string compositionPath;
    std::string analysisText;
    /// The system's short date, for the footer.
    std::string date;
};

/// A sheet of paper and, inside it, the area the printer can print on; twips. Page
/// coordinates start at the printable area's top-left corner.
struct PageGeometry {
    double paperWidth = 0;
    double paperHeight = 0;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

/// The printer's sheet turned to portrait or landscape.
PageGeometry pageGeometry(const QPrinter& printer, bool portrait);

/// The font a printed page names. Faces that are not installed give way to a similar one:
/// the composition's typewriter face to a fixed-pitch face, the others to a sans-serif.
QFont printFont(const PrintFont& font);

/// The pages of one print: the blue-line output on one page, or a text page over as many
/// pages as it needs.
class PrintDocument {
public:
    /// Lays out what the options' PrintWhat chooses on pages of `page`, measuring text on
    /// `device` (the printer the pages are for). `target` is Preview or Printer: the printer
    /// draws the blue line's pen twice as wide.
    PrintDocument(const PrintSource& source, const PageGeometry& page, DrawTarget target,
                  const QPaintDevice* device);

    PrintWhat what() const { return what_; }
    int pageCount() const;
    const PageGeometry& page() const { return page_; }
    const BlueLineLayout& blueLine() const { return blueLine_; }
    const std::vector<PrintPage>& textPages() const { return textPages_; }

    /// Paints page `index` (from 0); the painter's origin is the printable area's top-left
    /// corner and its device shows `dotsPerTwip` dots to the twip.
    void paintPage(QPainter& painter, int index, double dotsPerTwip) const;

private:
    PrintWhat what_;
    PageGeometry page_;
    BlueLineLayout blueLine_;
    std::vector<PrintPage> textPages_;
};

/// Prints `source` on `printer`, every page, and ends the document. Returns what went wrong,
/// empty when the printer took every page.
QString printPages(QPrinter& printer, const PrintSource& source);

/// The print dialog.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    /// Lets the user choose the printer and its settings for `printer` (the printer, a PDF
    /// file, the paper); false when the dialog was cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
};

/// The platform's print dialog, titled "Print", without a choice of pages.
class QtPrintDialogs final : public PrintDialogs {
public:
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
};

/// The program's printer, kept for the whole run so that what the user chose in the print
/// dialog and the colour mode stay chosen, and the commands that use it.
class PrintService {
public:
    PrintService(PrintDialogs& dialogs, UserDialogs& messages);
    ~PrintService();

    /// The printer: the system's default printer, or a PDF file where there is none.
    QPrinter& printer();

    /// The Options window's choice of monochrome or colour. Until the user chooses, the
    /// printer keeps its own colour mode.
    void setColourPrinting(bool colour);

    /// Print: the print dialog, then what the options choose, on the chosen printer in the
    /// options' orientation. Errors the printer reports are shown to the user. False when
    /// nothing was printed (cancelled or failed).
    bool print(QWidget* parent, const PrintSource& source);

    /// Export as PDF: asks for a file name and writes the pages Print would print into it,
    /// on the printer's paper and in its colour mode. False when nothing was written.
    bool exportPdf(QWidget* parent, const PrintSource& source);

    /// Writes the pages into the PDF file `path` without asking. An error text, or empty.
    QString writePdf(const QString& path, const PrintSource& source);

private:
    PrintDialogs& dialogs_;
    UserDialogs& messages_;
    std::unique_ptr<QPrinter> printer_;
};

} // namespace tollmarch
