// tollmarch: the desktop program. Shows the splash window while start-up prepares and loads
// the tables, then the main window.
#include "core/Startup.h"
#include "shell/MainWindow.h"
#include "shell/QtPlatform.h"
#include "shell/SplashWindow.h"
#include "shell/UserDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

using namespace tollmarch;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kProgramTitle));
    QApplication::setApplicationVersion(QStringLiteral(TOLLMARCH_VERSION));

    SplashWindow splash;
    splash.showAndPaint();

    StartupOptions options;
    options.programFolder = programFolder();
    // The splash window repaints while the tables are prepared; nothing else can be clicked.
    QtEventPump pump(QEventLoop::ExcludeUserInputEvents);
    const ProgramData data = startUp(options, splash, pump);
    if (!data.ok()) {
        splash.close();
        QMessageBox::critical(nullptr, QString::fromLatin1(kProgramTitle),
                              fromCore(data.fatalError), QMessageBox::Ok);
        return 1;
    }

    MainWindow window(*data.tables);
    window.setHelpTexts(data.helpTexts);
    splash.close();
    window.show();
    // `tollmarch FILE`, or a composition opened from the file manager.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        window.openCompositionFile(arguments.at(1));

    // Things the user should know although start-up went on (a damaged table file that was
    // rebuilt, tables kept in the user's data folder) are shown together once the program is
    // up.
    if (!data.notices.empty()) {
        QStringList lines;
        for (const std::string& notice : data.notices) lines << fromCore(notice);
        QMessageBox::information(&window, QString::fromLatin1(kProgramTitle),
                                 lines.join(QStringLiteral("\n\n")));
    }
    return app.exec();
}
