#include "Pelorin/ComponentCheckerApp.h"

int main(int argc, char** argv)
{
    CComponentCheckerApp application;
    return application.InitInstance(argc, argv);
}
