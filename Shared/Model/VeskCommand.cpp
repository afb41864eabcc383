// CVeskCommand.
#include "Shared/Model/VeskCommand.h"

#include <exception>

#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlDomError.h"

// The default leaves the newer command in its pointer, so the two stay separate steps.
bool CVeskCommand::TryMerge(std::unique_ptr<CVeskCommand>& /*newer*/)
{
    return false;
}

bool CVeskCommand::TryExecute()
{
    // Each handler stores an error text and falls through to the final return of false. A success
    // returns earlier without touching the text here.
    try {
        Execute();
        return true;
    } catch (const CXmlDomError& e) {
        // A DOM failure keeps the DOM's description exactly as it is.
        ErrorTextStore::Instance().Set(e.GetDescription());
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
    } catch (...) {
        ErrorTextStore::Instance().Set(InternalErrorMessage(__FILE__, __LINE__));
    }
    return false;
}
