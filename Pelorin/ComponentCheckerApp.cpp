/*
 * Runs the component checks, hands their result to the dialog as a URL query and keeps the event
 * loop going until the dialog finishes. InitInstance sets the order: preparation, application
 * object, checks, dialog, loop.
 */
#include "Pelorin/ComponentCheckerApp.h"

#include <QApplication>
#include <QTimer>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include "Pelorin/ComponentCheckerDialog.h"
#include "Pelorin/ComponentChecks.h"
#include "Pelorin/InternalSchemeHandler.h"
#include "Platform/SystemInfo.h"
#include "Shared/Paths/ProgramFolder.h"

void CComponentCheckerApp::PrepareApplication()
{
    CInternalSchemeHandler::RegisterScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::string CComponentCheckerApp::CheckReportQuery()
{
    return ComponentReportQuery(
        RunComponentChecks(ComponentTable(GetProgramFolder(), GetPlugInFolder(GetExecutablePath()),
                                          qWebEngineVersion())));
}

void CComponentCheckerApp::StartDialog(CComponentCheckerDialog& dialog)
{
    dialog.OnInitDialog();
    // The dialog is also the timer's context object, so the call is dropped if the dialog is
    // destroyed first and the captured reference is never used too late.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (!dialog.isVisible())
            dialog.show();
    });
}

int CComponentCheckerApp::RunDialog(CComponentCheckerDialog& dialog)
{
    // Closing the window (or Escape) ends the dialog, and with it the program.
    QObject::connect(&dialog, &QDialog::finished, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    StartDialog(dialog);
    return QCoreApplication::exec();
}

int CComponentCheckerApp::InitInstance(int argc, char** argv)
{
    PrepareApplication();
    QApplication application(argc, argv);
    // Declared after the application object, so it is destroyed before it, as Qt requires of
    // widgets.
    CComponentCheckerDialog dialog(CheckReportQuery());
    return RunDialog(dialog);
}
