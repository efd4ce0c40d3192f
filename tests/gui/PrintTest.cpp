// Printing, the print preview and PDF export: each of the three things the program prints,
// read back from the PDF file it makes (pdftotext and pdftoppm from poppler-utils); the
// blue-line page from the first row with the pen doubled; text that runs on over pages; the
// colour mode; errors the printer reports; the preview's page box and the rules by which it
// follows the options.
#include "GuiTestSupport.h"

#include "ringing/Errors.h"
#include "shell/EditorWindow.h"
#include "shell/MainWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/OutputWindow.h"
#include "shell/PrintPreviewWindow.h"
#include "shell/Printing.h"
#include "shell/Workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <csignal>
#include <memory>

#include <sys/resource.h>

using namespace tollmarch;
using namespace tollmarch::testing;

namespace {

// A 448 of Cambridge Surprise Major: fourteen leads, with calls.
const char* const kCambridge = "major surprise cambridge\r\nW B H\r\n-   -\r\n";

/// Answers the print dialog by choosing a PDF file on A4 paper; an empty queue answers as a
/// cancelled dialog. Records the orientation the dialog opened on.
class ScriptedPrintDialogs final : public PrintDialogs {
public:
    QStringList pdfAnswers;
    int asked = 0;
    QPageLayout::Orientation shownOrientation = QPageLayout::Portrait;

    bool choosePrinter(QWidget*, QPrinter& printer) override {
        ++asked;
        shownOrientation = printer.pageLayout().orientation();
        if (pdfAnswers.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfAnswers.takeFirst());
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The text of a PDF file (or of one page of it), as pdftotext lays it out. A proportional
/// font draws "ff", "fi" and "fl" as one ligature glyph, which pdftotext reads back as one
/// character (U+FB00 and so on); compatibility normalisation spells them out again, so a
/// temporary folder's random name compares whatever letters it happens to hold.
QString pdfText(const QString& path, int page = 0) {
    QStringList arguments{QStringLiteral("-layout")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments).normalized(QString::NormalizationForm_KC);
}

/// The lines of a PDF's text, blank ones dropped and runs of blanks closed up.
QStringList pdfLines(const QString& path, int page = 0) {
    QStringList lines;
    for (QString line : pdfText(path, page).split(QLatin1Char('\n'))) {
        line = line.simplified();
        if (!line.isEmpty()) lines << line;
    }
    return lines;
}

int pdfPages(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

/// The first page of a PDF as a picture at `dpi` dots per inch.
QImage pdfPicture(const QString& path, const QString& stem, int dpi = 60) {
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), path, stem});
    return QImage(stem + QStringLiteral(".png"));
}

/// Pixels of a picture that are clearly coloured (not white, grey or black), and those that
/// are reddish.
struct Colours {
    int coloured = 0;
    int red = 0;
};
Colours coloursOf(const QImage& image) {
    Colours c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const int spread =
                std::max({p.red(), p.green(), p.blue()}) - std::min({p.red(), p.green(), p.blue()});
            if (spread > 60) ++c.coloured;
            if (p.red() > 150 && p.green() < 110 && p.blue() < 110) ++c.red;
        }
    }
    return c;
}

/// While it lasts, no file of the process may grow: a disk that is full. A write that would
/// grow a file fails instead of stopping the process.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &before_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit before_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

} // namespace

class PrintTest : public MainWindowFixture {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedPrintDialogs> printDialogs_;

    Settings& options() { return window_->workspace().settings(); }
    QString file(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString today() const { return fromCore(window_->workspace().clock().shortDate()); }

    template <typename T> T* control(const char* name) const {
        return window_->options()->findChild<T*>(QString::fromLatin1(name));
    }

    void go(const char* text) {
        window_->editor()->replaceText(QString::fromUtf8(text), false, true);
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
    }
    // The composition, saved to a file and opened, so that it has a name to print.
    void openNamed(const char* text, const QString& path) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        QVERIFY(window_->editor()->openFile(path));
    }
    // Print through the scripted dialog into `pdf`.
    void printTo(const QString& pdf) {
        printDialogs_->pdfAnswers << pdf;
        window_->print();
        QVERIFY(printDialogs_->pdfAnswers.isEmpty());
        QVERIFY2(dialogs_->failures.isEmpty(), qPrintable(dialogs_->failures.join(u'\n')));
        QVERIFY(QFile::exists(pdf));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed: tools/install-deps.sh installs it");
        sharedTables();
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        printDialogs_ = std::make_unique<ScriptedPrintDialogs>();
        QVERIFY(openWindow(printDialogs_.get()));
    }
    void cleanup() {
        closeWindow();
        printDialogs_.reset();
        dir_.reset();
    }

    // --- what is printed -----------------------------------------------------------------

    void eachChoicePrintsItsPage_data() {
        QTest::addColumn<int>("what");
        QTest::addColumn<QStringList>("expected");
        // The output's rows are added from the touch.
        QTest::newRow("output") << int(PrintWhat::PrintOutput) << QStringList{};
        QTest::newRow("composition")
            << int(PrintWhat::PrintComposition)
            << QStringList{QStringLiteral("Tollmarch Composition Print"),
                           QStringLiteral("major surprise cambridge"), QStringLiteral("W B H")};
        QTest::newRow("analysis") << int(PrintWhat::PrintAnalysis)
                                  << QStringList{QStringLiteral("Tollmarch Composition Analysis"),
                                                 QStringLiteral("Cambridge Surprise Major")};
    }
    void eachChoicePrintsItsPage() {
        QFETCH(int, what);
        QFETCH(QStringList, expected);
        const QString path = file("cambridge.txt");
        openNamed(kCambridge, path);
        window_->goCommand();
        QVERIFY(errors_->shown.empty());
        options().PrintWhat = static_cast<PrintWhat>(what);
        const TouchRecord& touch = window_->workspace().touch();
        if (what == int(PrintWhat::PrintOutput))
            for (int row : {0, 1, 2, 32, 33}) expected << fromCore(touch.row(row));

        const QString pdf = file("printed.pdf");
        printTo(pdf);
        QCOMPARE(printDialogs_->asked, 1);
        const QString text = pdfText(pdf);
        QCOMPARE(pdfPages(pdf), 1);
        for (const QString& piece : expected) QVERIFY2(text.contains(piece), qPrintable(piece));

        const QStringList lines = pdfLines(pdf);
        if (what == int(PrintWhat::PrintOutput)) {
            // The blue line carries no footer; its first line is the first row.
            QVERIFY(!text.contains(QStringLiteral("Printed by")));
            QVERIFY(lines.first().startsWith(QStringLiteral("12345678")));
            return;
        }
        // Title first, footer last, the analysis body between as the analysis window has it.
        QCOMPARE(lines.first(), expected.first());
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Composition File: ") + path);
        QCOMPARE(lines.last(), QStringLiteral("Printed by Tollmarch Version 4.2.1 on ") + today());
        if (what == int(PrintWhat::PrintAnalysis)) {
            const QString firstLine =
                fromCore(window_->workspace().analysis().text).split(QStringLiteral("\r\n"))[0];
            QCOMPARE(lines.at(1), firstLine.simplified());
        } else {
            QCOMPARE(lines.mid(1, 3),
                     (QStringList{QStringLiteral("major surprise cambridge"),
                                  QStringLiteral("W B H"), QStringLiteral("- -")}));
        }
    }

    void anEmptyUnsavedCompositionPrintsTitleAndFooterOnly() {
        options().PrintWhat = PrintWhat::PrintComposition;
        const QString pdf = file("empty.pdf");
        printTo(pdf);
        QCOMPARE(pdfLines(pdf),
                 (QStringList{QStringLiteral("Tollmarch Composition Print"),
                              QStringLiteral("Composition File:"),
                              QStringLiteral("Printed by Tollmarch Version 4.2.1 on ") + today()}));
        // Two rules, the second right under the first, as there is no body between them;
        // on paper they run across the printable width as one dark band.
        window_->showPrintPreview();
        const auto& rules = window_->printPreview()->document()->textPages().at(0).rules;
        QCOMPARE(rules.size(), std::size_t(2));
        QCOMPARE(rules[1].y, rules[0].y + kPrintRuleGap);
        const QImage page = pdfPicture(pdf, file("empty"), 72);
        QVERIFY(!page.isNull());
        int bands = 0;
        for (int y = 0; y < page.height(); ++y) {
            int dark = 0;
            for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 200;
            bands += dark > page.width() * 9 / 10;
        }
        QVERIFY(bands >= 1);
    }

    void aTextLongerThanAPageGoesOnOverFurtherPages() {
        QString text = QStringLiteral("major\r\nplain bob\r\n");
        for (int i = 1; i <= 150; ++i) text += QStringLiteral("line %1\r\n").arg(i);
        text += QStringLiteral("the last line");
        window_->editor()->replaceText(text, false, true);
        options().PrintWhat = PrintWhat::PrintComposition;
        const QString pdf = file("long.pdf");
        printTo(pdf);
        const int pages = pdfPages(pdf);
        QVERIFY(pages >= 2);
        // Every line once, in order, across the pages; the footer closes the last one.
        QStringList all;
        for (int p = 1; p <= pages; ++p) all << pdfLines(pdf, p);
        QCOMPARE(all.count(QStringLiteral("line 75")), 1);
        QVERIFY(all.indexOf(QStringLiteral("line 150")) > all.indexOf(QStringLiteral("line 149")));
        QVERIFY(pdfLines(pdf, 2).first().startsWith(QStringLiteral("line ")));
        const QStringList last = pdfLines(pdf, pages);
        QCOMPARE(last.last(), QStringLiteral("Printed by Tollmarch Version 4.2.1 on ") + today());
        QVERIFY(last.contains(QStringLiteral("the last line")));

        // The preview shows the same pages, one at a time.
        window_->showPrintPreview();
        PrintPreviewWindow* preview = window_->printPreview();
        QCOMPARE(preview->pageCount(), pages);
        auto* next = preview->findChild<QToolButton*>(QStringLiteral("NextPage"));
        auto* label = preview->findChild<QLabel*>(QStringLiteral("PageNumber"));
        QVERIFY(next && next->isVisible());
        QCOMPARE(label->text(), QStringLiteral("Page 1 of %1").arg(pages));
        next->click();
        QCOMPARE(preview->currentPage(), 1);
        QCOMPARE(label->text(), QStringLiteral("Page 2 of %1").arg(pages));
    }

    // --- the blue-line page --------------------------------------------------------------

    void theBlueLinePageStartsAtTheFirstRowWithThePenDoubled() {
        go("major\nplain bob\n");
        options().LineForBell[1] = true;
        options().BlueLineThickness = 2;
        // The window looks at the fourth lead, five rows down.
        window_->output()->showMaximized();
        window_->output()->horizontalBar()->setValue(3);
        window_->output()->verticalBar()->setValue(5);
        QCOMPARE(window_->output()->layout().firstRow, 53);

        const PrintSource source{&window_->workspace().touch(),
                                 &window_->workspace().model(),
                                 &options(),
                                 {},
                                 {},
                                 {},
                                 {}};
        QPrinter& printer = window_->printing().printer();
        const PageGeometry page = pageGeometry(printer, true);
        const PrintDocument printed(source, page, DrawTarget::Printer, &printer);
        const PrintDocument previewed(source, page, DrawTarget::Preview, &printer);
        QCOMPARE(printed.blueLine().firstRow, 0);
        QCOMPARE(printed.blueLine().view, BlueLineView{});
        QCOMPARE(printed.blueLine().lineWidth, 2 * previewed.blueLine().lineWidth);
        QCOMPARE(previewed.blueLine().lineWidth, 2 * kTwipsPerPixel);
        // Every lead is on the page, starting at the margins.
        QCOMPARE(printed.blueLine().columns, 7);
        options().LeftMargin = 20;
        options().TopMargin = 10;
        const PrintDocument margins(source, page, DrawTarget::Printer, &printer);
        QCOMPARE(margins.blueLine().x0, 1000.0);
        QCOMPARE(margins.blueLine().y0, 500.0);

        // And on paper: the window's view leaves the printed page alone.
        const QString pdf = file("blueline.pdf");
        printTo(pdf);
        QVERIFY(pdfLines(pdf).first().startsWith(QStringLiteral("12345678")));
        QCOMPARE(window_->output()->layout().firstRow, 53);
    }

    void theColourModeOfTheOptionsWindowReachesThePaper() {
        go("major\nplain bob\n");
        control<QCheckBox>("CheckBlue0")->setChecked(true); // the treble, in red
        options().PrintWhat = PrintWhat::PrintOutput;

        control<QRadioButton>("OptionColour")->click();
        QCOMPARE(window_->printing().printer().colorMode(), QPrinter::Color);
        const QString colour = file("colour.pdf");
        printTo(colour);
        const Colours inColour = coloursOf(pdfPicture(colour, file("colour")));
        QVERIFY(inColour.red > 50);

        control<QRadioButton>("OptionBW")->click();
        QCOMPARE(window_->printing().printer().colorMode(), QPrinter::GrayScale);
        const QString mono = file("mono.pdf");
        printTo(mono);
        const Colours inGrey = coloursOf(pdfPicture(mono, file("mono")));
        QCOMPARE(inGrey.coloured, 0);

        // Export writes in the same colour mode.
        dialogs_->saveAnswers << file("exported.pdf");
        window_->exportPdf();
        QCOMPARE(coloursOf(pdfPicture(file("exported.pdf"), file("exported"))).coloured, 0);
    }

    // --- the dialog, the orientation, nothing to do, errors ------------------------------

    void aCancelledDialogPrintsNothingButSetsTheOrientation() {
        go("major\nplain bob\n");
        options().Portrait = false;
        window_->print();
        QCOMPARE(printDialogs_->asked, 1);
        // The dialog opened on the options' orientation, and the printer keeps it.
        QCOMPARE(printDialogs_->shownOrientation, QPageLayout::Landscape);
        QCOMPARE(window_->printing().printer().pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(dialogs_->failures.isEmpty());

        // A landscape page is printed on its side.
        const QString pdf = file("landscape.pdf");
        printTo(pdf);
        const QImage page = pdfPicture(pdf, file("landscape"), 20);
        QVERIFY(page.width() > page.height());
    }

    void printDoesNothingWithoutAnActiveWindowOrWithNothingRung() {
        // Nothing rung: no output to print, no dialog.
        window_->print();
        QCOMPARE(printDialogs_->asked, 0);
        window_->exportPdf();
        QVERIFY(dialogs_->saveQuestions.isEmpty());

        go("major\nplain bob\n");
        window_->mdiArea()->setActiveSubWindow(nullptr);
        QVERIFY(!window_->mdiArea()->currentSubWindow());
        window_->print();
        QCOMPARE(printDialogs_->asked, 0);
    }

    void printerErrorsAreReported() {
        go("major\nplain bob\n");
        // A PDF "printer" whose file cannot be created.
        const QString nowhere = file("no-such-folder/out.pdf");
        printDialogs_->pdfAnswers << nowhere;
        window_->print();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].startsWith(QStringLiteral("The PDF file could not be")));
        QVERIFY(dialogs_->failures[0].contains(nowhere));

        dialogs_->saveAnswers << nowhere;
        window_->exportPdf();
        QCOMPARE(dialogs_->failures.size(), 2);
        QVERIFY(dialogs_->failures[1].contains(nowhere));
        QVERIFY(!QFile::exists(nowhere));
    }

    // --- export --------------------------------------------------------------------------

    void exportLeavesAFileItCannotReplaceAsItWas_data() { addBlockedTargetRows(); }
    void exportLeavesAFileItCannotReplaceAsItWas() {
        QFETCH(BlockedTarget::Kind, kind);
        SKIP_BLOCKED_TARGET_AS_ROOT(kind);
        const BlockedTarget target(kind);
        go("major\nplain bob\n");
        dialogs_->saveAnswers << target.path();
        window_->exportPdf();
        QCOMPARE(dialogs_->failures.size(), 1);
        QVERIFY(dialogs_->failures[0].startsWith(QStringLiteral("The PDF file could not be")));
        QVERIFY(target.unchanged());
    }

    // The pages are drawn into a scratch file first. When that fails (here the disk is full
    // before the second of many pages can start), the message says why, and the file chosen
    // is left as it was.
    void exportSaysWhyThePagesCouldNotBeDrawn() {
        QString text = QStringLiteral("major\r\nplain bob\r\n");
        for (int i = 1; i <= 3000; ++i) text += QStringLiteral("line %1\r\n").arg(i);
        window_->editor()->replaceText(text, false, true);
        options().PrintWhat = PrintWhat::PrintComposition;
        const QString exported = file("kept.pdf");
        QFile old(exported);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the earlier export");
        old.close();
        dialogs_->saveAnswers << exported;
        {
            const FullDisk full;
            window_->exportPdf();
        }
        QCOMPARE(dialogs_->failures.size(), 1);
        const QString header = QStringLiteral("The PDF file could not be written.\n") +
                               QDir::toNativeSeparators(exported) + QStringLiteral(": ");
        QVERIFY2(dialogs_->failures[0].startsWith(header), qPrintable(dialogs_->failures[0]));
        QVERIFY2(dialogs_->failures[0].contains(QStringLiteral("could not start page")),
                 qPrintable(dialogs_->failures[0]));
        QFile kept(exported);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the earlier export"));
    }

    void exportWritesWhatPrintPrints() {
        auto* action = window_->findChild<QAction*>(QStringLiteral("mnuFileExportPdf"));
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("&Export Output as PDF..."));

        go(kCambridge);
        options().PrintWhat = PrintWhat::PrintAnalysis;
        // Cancelled: nothing written.
        action->trigger();
        QCOMPARE(dialogs_->saveQuestions.size(), 1);
        QCOMPARE(dialogs_->saveQuestions[0].title, QStringLiteral("Export Output as PDF"));
        QCOMPARE(dialogs_->saveQuestions[0].defaultSuffix, QStringLiteral("pdf"));
        QVERIFY(QDir(dir_->path()).entryList(QDir::Files).isEmpty());

        // An existing file is replaced whole.
        const QString exported = file("analysis.pdf");
        QFile old(exported);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("not a PDF");
        old.close();
        dialogs_->saveAnswers << exported;
        action->trigger();
        QVERIFY(dialogs_->failures.isEmpty());
        QCOMPARE(printDialogs_->asked, 0);
        const QString printed = file("printed.pdf");
        printTo(printed);
        QCOMPARE(pdfLines(exported), pdfLines(printed));
        QCOMPARE(pdfLines(exported).first(), QStringLiteral("Tollmarch Composition Analysis"));
    }

    // --- the preview ---------------------------------------------------------------------

    void thePageBoxIsPlacedForEachOrientation_data() {
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("pageLeft");
        QTest::addColumn<double>("pageWidth");
        QTest::addColumn<double>("pageHeight");
        QTest::addColumn<double>("fittedWidth");
        QTest::addColumn<double>("fittedHeight");
        const double r = PrintPreviewWindow::kPageRatio;
        // Upright: as tall as the window less 600, centred; a window that is not maximized
        // narrows to the page and 1000 more.
        QTest::newRow("portrait maximized")
            << true << true << 15000.0 << 9600.0 << (15000 - 9000 / r) / 2 << 9000 / r << 9000.0
            << 15000.0 << 9600.0;
        QTest::newRow("portrait fitted") << true << false << 15000.0 << 9600.0 << 500.0 << 9000 / r
                                         << 9000.0 << 9000 / r + 1000 << 9600.0;
        QTest::newRow("portrait narrow window")
            << true << false << 5000.0 << 9600.0 << (5000 - 9000 / r) / 2 << 9000 / r << 9000.0
            << 5000.0 << 9600.0;
        // On its side: as wide as the window less 600; a window that is not maximized shortens
        // to the page and 1000 more.
        QTest::newRow("landscape maximized") << false << true << 15000.0 << 9600.0 << 300.0
                                             << 14400.0 << 14400 / r << 15000.0 << 9600.0;
        QTest::newRow("landscape fitted") << false << false << 8600.0 << 9600.0 << 300.0 << 8000.0
                                          << 8000 / r << 8600.0 << 8000 / r + 1000;
    }
    void thePageBoxIsPlacedForEachOrientation() {
        QFETCH(bool, portrait);
        QFETCH(bool, maximized);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, pageLeft);
        QFETCH(double, pageWidth);
        QFETCH(double, pageHeight);
        QFETCH(double, fittedWidth);
        QFETCH(double, fittedHeight);
        const PreviewPlacement p = placePreviewPage(width, height, portrait, maximized);
        QCOMPARE(p.page.top, 100.0);
        QCOMPARE(p.page.left, pageLeft);
        QCOMPARE(p.page.width, pageWidth);
        QCOMPARE(p.page.height, pageHeight);
        QCOMPARE(p.width, fittedWidth);
        QCOMPARE(p.height, fittedHeight);
    }

    void theOpenPreviewIsMaximizedAndFollowsTheOrientation() {
        window_->showPrintPreview();
        PrintPreviewWindow* preview = window_->printPreview();
        QVERIFY(preview && preview->isMaximized());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Print Preview"));
        QVERIFY(!(preview->windowFlags() & Qt::WindowMinimizeButtonHint));
        QWidget* box = preview->pageBox();
        QCOMPARE(box->objectName(), QStringLiteral("PicturePrint"));
        const auto expectBox = [&](bool portrait) {
            const Twips twips = Twips::forWidget(preview);
            const QWidget* frame = preview->widget();
            const PreviewPlacement p =
                placePreviewPage(twips.fromPixels(frame->width()),
                                 twips.fromPixels(frame->height()), portrait, true);
            QCOMPARE(box->geometry(), twips.toPixels(p.page));
        };
        expectBox(true);
        QVERIFY(box->height() > box->width());

        control<QRadioButton>("OptionLand")->click();
        expectBox(false);
        QVERIFY(box->width() > box->height());
        // The drawing fills the box; an A4 sheet fills it all but a pixel.
        QCOMPARE(preview->pageBox()->picture().size(), box->size());
        control<QRadioButton>("OptionPort")->click();
        expectBox(true);

        // Restored, the window closes in on its page.
        preview->showNormal();
        preview->resize(preview->size() + QSize(400, 0));
        const Twips twips = Twips::forWidget(preview);
        QTRY_VERIFY(std::abs(twips.fromPixels(preview->widget()->width()) -
                             (twips.fromPixels(box->width()) + 1000)) < 3 * 15);
    }

    void thePreviewFollowsTheOptionsItShows() {
        go("major\nplain bob\n");
        window_->showPrintPreview();
        PrintPreviewWindow* preview = window_->printPreview();
        QCOMPARE(preview->drawTarget(), DrawTarget::Preview);
        QVERIFY(preview->document()->blueLine().paths.empty());

        // While it shows the blue line, a blue-line option redraws it, and the output window
        // with it.
        control<QCheckBox>("CheckBlue0")->setChecked(true);
        QVERIFY(!preview->document()->blueLine().paths.empty());
        QVERIFY(!window_->output()->layout().paths.empty());

        // Choosing what to print redraws it.
        control<QRadioButton>("OptionComposition")->click();
        QCOMPARE(preview->drawTarget(), DrawTarget::Screen);
        QCOMPARE(preview->document()->what(), PrintWhat::PrintComposition);
        // Showing the composition, a blue-line option leaves it showing the composition.
        control<QCheckBox>("CheckBlue1")->setChecked(true);
        QCOMPARE(preview->document()->what(), PrintWhat::PrintComposition);
        QCOMPARE(preview->drawTarget(), DrawTarget::Screen);

        options().TopMargin = 30;
        window_->previewRedraw();
        QCOMPARE(preview->document()->textPages()[0].texts[0].y, 1500.0);
    }

    void closingThePreviewRedrawsTheOutputWindow() {
        go("major\nplain bob\n");
        window_->showPrintPreview();
        QPointer<PrintPreviewWindow> preview = window_->printPreview();
        QCOMPARE(preview->drawTarget(), DrawTarget::Preview);
        // An option changed behind the windows' backs shows once the preview closes.
        options().LineForBell[2] = true;
        QVERIFY(window_->output()->layout().paths.empty());
        QVERIFY(preview->close());
        QVERIFY(!window_->output()->layout().paths.empty());
        QTRY_VERIFY(preview.isNull());
        // Choosing what to print opens it again.
        control<QRadioButton>("OptionMusic")->click();
        QVERIFY(window_->printPreview());
        QCOMPARE(window_->printPreview()->document()->what(), PrintWhat::PrintAnalysis);
    }

    void thePreviewShowsWhatPrints() {
        // A sheet so narrow that analysis lines are set small: the preview sets them small too.
        go("major\nplain bob\nmaxchanges=40\n");
        options().PrintWhat = PrintWhat::PrintAnalysis;
        QPrinter& printer = window_->printing().printer();
        printer.setPageSize(QPageSize(QSizeF(60, 150), QPageSize::Millimeter));
        window_->showPrintPreview();
        const PrintDocument* previewed = window_->printPreview()->document();
        QVERIFY(previewed);
        bool small = false;
        for (const PrintPage& p : previewed->textPages())
            for (const PrintText& t : p.texts) small = small || t.font.points == kPrintNarrowPoints;
        QVERIFY(small);

        const PrintSource source{&window_->workspace().touch(),
                                 &window_->workspace().model(),
                                 &options(),
                                 {},
                                 {},
                                 window_->workspace().analysis().text,
                                 window_->workspace().clock().shortDate()};
        const PrintDocument printed(source, pageGeometry(printer, true), DrawTarget::Printer,
                                    &printer);
        QCOMPARE(previewed->pageCount(), printed.pageCount());
        for (int i = 0; i < printed.pageCount(); ++i) {
            const auto& a = previewed->textPages()[static_cast<std::size_t>(i)].texts;
            const auto& b = printed.textPages()[static_cast<std::size_t>(i)].texts;
            QCOMPARE(a.size(), b.size());
            for (std::size_t j = 0; j < a.size(); ++j) {
                QCOMPARE(a[j].font, b[j].font);
                QCOMPARE(a[j].y, b[j].y);
            }
        }
    }
};

QTEST_MAIN(PrintTest)
#include "PrintTest.moc"
