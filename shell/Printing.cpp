/*
 * Lays out a print as pages measured in twips and paints them on whatever device a painter is open
 * on. A PrintDocument does its layout once, in the constructor; paintPage then only multiplies by
 * dots per twip, so the same painting code serves devices of different resolutions. printPages
 * drives it for a QPrinter and returns an error text, empty on success. PrintService::print puts
 * the dialog in front of that, while writePdf runs it on a second printer object that takes its
 * paper and colour mode from the shared one.
 */
#include "shell/Printing.h"

#include "core/Files.h"
#include "shell/BlueLinePainter.h"
#include "shell/QtPlatform.h"
#include "shell/Twips.h"
#include "shell/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>

#include <map>

namespace tollmarch {

namespace {

// An inch is 72 points and 1440 twips, so a point is 20 twips: a sheet 595 points wide is 11900
// twips wide.
constexpr double kTwipsPerPagePoint = 20.0;
// Text is measured at a large size and scaled, so that small sizes keep their proportions.
constexpr double kReferencePoints = 100.0;
// The rules of a text page: half a point.
constexpr double kRuleWidthTwips = 10.0;

// A null device, or one that reports no resolution, counts as 96 dots per inch, so callers can
// divide by the result. The vertical resolution stands for both directions.
double dotsPerInch(const QPaintDevice* device) {
    const int dpi = device ? device->logicalDpiY() : 0;
    return dpi > 0 ? dpi : 96.0;
}

// Text measured in the faces the pages are printed in, on the printer they are printed on.
class PrintTextMeasure final : public TextMeasure {
public:
    // At 1200 dots per inch one dot is 1440 / 1200 = 1.2 twips.
    explicit PrintTextMeasure(const QPaintDevice* device)
        : device_(device), twipsPerDot_(kTwipsPerInch / dotsPerInch(device)) {}

    // The result is twips per point of font size: the height at 100 points, turned into twips and
    // divided by 100. At 1200 dots per inch a height of 1900 dots gives 1900 × 1.2 / 100 = 22.8.
    double lineHeight(std::string_view family) const override {
        return metrics(family).height() * twipsPerDot_ / kReferencePoints;
    }
    double width(std::string_view family, std::string_view text) const override {
        return metrics(family).horizontalAdvance(fromCore(text)) * twipsPerDot_ / kReferencePoints;
    }

private:
    // Metrics are built at the first use of a family and kept. Map entries do not move when others
    // are added, so the returned reference stays valid as long as this object.
    const QFontMetricsF& metrics(std::string_view family) const {
        auto it = cache_.find(family);
        if (it == cache_.end()) {
            const QFont font = printFont({std::string(family), kReferencePoints, false});
            it = cache_
                     .emplace(std::string(family),
                              device_ ? QFontMetricsF(font, device_) : QFontMetricsF(font))
                     .first;
        }
        return it->second;
    }

    // Not owned. The constructor of PrintDocument uses this class only as a local or temporary
    // object, so the device has to last just until the layout is done.
    const QPaintDevice* device_;
    double twipsPerDot_;
    mutable std::map<std::string, QFontMetricsF, std::less<>> cache_;
};

// Names the file the user chose; without a reason the text simply ends after the path.
QString pdfFailure(const QString& path, const QString& reason) {
    return QStringLiteral("The PDF file could not be written.\n") + QDir::toNativeSeparators(path) +
           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
}

} // namespace

// Turns a copy of the layout, so the printer keeps its own orientation. An upright sheet of 595 ×
// 842 points comes back on its side as 16840 × 11900 twips.
PageGeometry pageGeometry(const QPrinter& printer, bool portrait) {
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    const QRectF paper = layout.fullRect(QPageLayout::Point);
    const QRectF printable = layout.paintRect(QPageLayout::Point);
    const double k = kTwipsPerPagePoint;
    return {paper.width() * k,   paper.height() * k,    printable.left() * k,
            printable.top() * k, printable.width() * k, printable.height() * k};
}

QFont printFont(const PrintFont& f) {
    QFont font(fromCore(f.family));
    font.setStyleHint(f.family == kCompositionPrintFamily ? QFont::TypeWriter : QFont::SansSerif);
    // Qt does not accept a point size of zero or less, so such a size becomes 1.
    font.setPointSizeF(f.points > 0 ? f.points : 1);
    font.setBold(f.bold);
    return font;
}

// --- the pages ---------------------------------------------------------------------------

PrintDocument::PrintDocument(const PrintSource& source, const PageGeometry& page, DrawTarget target,
                             const QPaintDevice* device)
    : what_(source.settings->PrintWhat), page_(page) {
    // The settings are needed for every kind of print. The touch and the model are dereferenced
    // only for the blue line, so they may be null for a text page.
    const Settings& settings = *source.settings;
    if (what_ == PrintWhat::PrintOutput) {
        // A page always starts at the first row, whatever the output window shows.
        BlueLineSurface surface;
        surface.target = target;
        surface.width = page.width;
        surface.height = page.height;
        const QtTextMeasure measure(device);
        blueLine_ = layoutBlueLine(*source.touch, *source.model, settings, surface, measure);
        return;
    }
    TextPageRequest request;
    request.what = what_;
    // Every choice other than the analysis takes the composition text here, the blue line having
    // returned above.
    request.text = what_ == PrintWhat::PrintAnalysis ? source.analysisText : source.compositionText;
    request.compositionPath = source.compositionPath;
    request.date = source.date;
    request.printerFont = settings.PrinterFont;
    request.pageWidth = page.width;
    request.pageHeight = page.height;
    request.leftMargin = settings.LeftMargin * kMarginUnitTwips;
    request.topMargin = settings.TopMargin * kMarginUnitTwips;
    textPages_ = layoutTextPages(request, PrintTextMeasure(device));
}

// The blue line leaves textPages_ empty, so its single page has to be counted separately. Callers
// must ask here and not take the size of textPages().
int PrintDocument::pageCount() const {
    return what_ == PrintWhat::PrintOutput ? 1 : static_cast<int>(textPages_.size());
}

// An index outside the document paints nothing. For text pages the pen, font and render hint are
// restored at the end, so one page does not affect the next.
void PrintDocument::paintPage(QPainter& painter, int index, double k) const {
    if (index < 0 || index >= pageCount()) return;
    if (what_ == PrintWhat::PrintOutput) {
        paintBlueLine(painter, blueLine_, k);
        return;
    }
    const PrintPage& page = textPages_[static_cast<std::size_t>(index)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // At 1200 dots per inch k is 0.833 and a rule is 8.3 dots wide. At 96 it would be 0.67 of a
    // dot, so the width is raised to 1 to keep the rule visible.
    painter.setPen(QPen(Qt::black, std::max(kRuleWidthTwips * k, 1.0)));
    for (const PrintRule& rule : page.rules)
        painter.drawLine(QPointF(rule.x1 * k, rule.y * k), QPointF(rule.x2 * k, rule.y * k));
    // Point sizes are the page's; on a device of another resolution (the preview's picture)
    // they are scaled with everything else.
    const double scale = k * kTwipsPerInch / dotsPerInch(painter.device());
    // When k matches the device's own resolution the scale is 1 and 12 points stay 12. In a 96 dpi
    // picture drawn at k = 0.05 the scale is 0.05 × 1440 / 96 = 0.75, and 12 points become 9.
    for (const PrintText& t : page.texts) {
        QFont font = printFont(t.font);
        // The floor keeps the size above zero in a very small picture, where Qt would otherwise
        // refuse it and leave the unscaled size in force.
        font.setPointSizeF(std::max(t.font.points * scale, 0.1));
        painter.setFont(font);
        // The layout gives the top of the text but drawText wants its baseline, so the ascent is
        // added, measured in dots on the device being painted.
        const double ascent = QFontMetricsF(font, painter.device()).ascent();
        painter.drawText(QPointF(t.x * k, t.y * k + ascent), fromCore(t.text));
    }
    painter.restore();
}

QString printPages(QPrinter& printer, const PrintSource& source) {
    // The orientation is read from the printer, not from the settings, so callers must set it
    // before calling.
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    const PrintDocument document(source, pageGeometry(printer, portrait), DrawTarget::Printer,
                                 &printer);
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (printer.outputFormat() == QPrinter::PdfFormat)
            return pdfFailure(printer.outputFileName(), QString());
        return QStringLiteral("The printer could not be started.\n") + printer.printerName();
    }
    // No translation is needed: unless full-page mode is on, QPrinter puts the painter's origin at
    // the corner of the printable area, where page coordinates start.
    const double k = printer.logicalDpiY() / kTwipsPerInch;
    for (int i = 0; i < document.pageCount(); ++i) {
        // Starting the painter has already opened the first page; asking for a new one before it
        // would put out a blank sheet.
        if (i > 0 && !printer.newPage()) {
            painter.end();
            return QStringLiteral("The printer could not start page %1.").arg(i + 1);
        }
        document.paintPage(painter, i, k);
    }
    // Ending the painter hands over the rest of the job, so some errors show only now. The
    // printer's state is therefore read after it.
    const bool ended = painter.end();
    if (!ended || printer.printerState() == QPrinter::Error)
        return QStringLiteral("The printer reported an error: the pages may not have been "
                              "printed.");
    return {};
}

// --- the print dialog and the printer ----------------------------------------------------

bool QtPrintDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print"));
    // printPages always prints the whole document, so a page range chosen in the dialog would have
    // no effect.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

PrintService::PrintService(PrintDialogs& dialogs, UserDialogs& messages)
    : dialogs_(dialogs), messages_(messages) {}

// Defined here because the header only declares QPrinter, and destroying the unique_ptr needs the
// complete type.
PrintService::~PrintService() = default;

QPrinter& PrintService::printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName(QString::fromLatin1(kProgramTitle));
        printer_->setCreator(QString::fromLatin1(kProgramTitle));
    }
    return *printer_;
}

// Creates the printer if it does not exist yet. PDF export copies this mode, so the choice applies
// there too.
void PrintService::setColourPrinting(bool colour) {
    printer().setColorMode(colour ? QPrinter::Color : QPrinter::GrayScale);
}

bool PrintService::print(QWidget* parent, const PrintSource& source) {
    QPrinter& p = printer();
    const auto orientation =
        source.settings->Portrait ? QPageLayout::Portrait : QPageLayout::Landscape;
    // The dialog opens on the options' orientation, and the options' orientation is what
    // prints: the preview showed it.
    p.setPageOrientation(orientation);
    const bool chosen = dialogs_.choosePrinter(parent, p);
    p.setPageOrientation(orientation);
    if (!chosen) return false;
    const QString error = printPages(p, source);
    if (!error.isEmpty()) {
        messages_.reportFailure(parent, error);
        return false;
    }
    return true;
}

bool PrintService::exportPdf(QWidget* parent, const PrintSource& source) {
    const QString path =
        messages_.saveFileName(parent, QStringLiteral("Export Output as PDF"),
                               QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means that no file was chosen, so it ends the command without an error
    // message.
    if (path.isEmpty()) return false;
    const QString error = writePdf(path, source);
    if (!error.isEmpty()) {
        messages_.reportFailure(parent, error);
        return false;
    }
    return true;
}

QString PrintService::writePdf(const QString& path, const PrintSource& source) {
    // The pages go to a temporary file first and then replace the chosen file whole, so that
    // a failure never leaves half a PDF in place of the one that was there.
    QTemporaryFile temporary(QDir::tempPath() + QStringLiteral("/tollmarch-XXXXXX.pdf"));
    if (!temporary.open()) return pdfFailure(path, temporary.errorString());
    // Closing keeps the file on disk, so the PDF printer can write to it by name. The file is
    // removed when this object goes out of scope, on every return below.
    temporary.close();

    // A separate printer object writes the PDF, so the output format and file name set here do not
    // replace the user's chosen printer. Only its layout, colour mode and document details are
    // copied.
    const QPrinter& base = printer();
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(temporary.fileName());
    QPageLayout layout = base.pageLayout();
    layout.setOrientation(source.settings->Portrait ? QPageLayout::Portrait
                                                    : QPageLayout::Landscape);
    pdf.setPageLayout(layout);
    pdf.setColorMode(base.colorMode());
    pdf.setDocName(base.docName());
    pdf.setCreator(base.creator());
    // What went wrong drawing the pages (a page that could not be started when the disk
    // filled up, say) is the reason the chosen file could not be written.
    if (const QString failed = printPages(pdf, source); !failed.isEmpty())
        return pdfFailure(path, failed);

    std::string reason;
    // printPages has ended the painter by now, so the temporary file is complete when it is read
    // back.
    const std::optional<std::string> bytes = readWholeFile(toFsPath(temporary.fileName()), reason);
    if (!bytes) return pdfFailure(path, fromCore(reason));
    if (!writeFileAtomically(toFsPath(path), *bytes, reason))
        return QStringLiteral("The PDF file could not be written.\n") + fromCore(reason);
    return {};
}

} // namespace tollmarch
