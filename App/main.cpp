/*
 * Prepares the application before constructing it, then returns Run's result as exit code.
 */
#include "App/VeskApp.h"

int main(int argc, char** argv)
{
    CVeskApp::PrepareApplication();
    CVeskApp application(argc, argv);
    return application.Run();
}
