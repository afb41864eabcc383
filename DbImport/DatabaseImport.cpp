#include "DbImport/DatabaseImport.h"

#include <exception>

#include "DbImport/DatabaseImportPriv.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

int ImportDatabaseQuery(const CXmlNode& templateCopy, const std::string& projectFolder,
                        const CXmlNode& result)
{
    if (templateCopy.IsNull() || result.IsNull()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return 0;
    }
    try {
        XmlCopyChildren(templateCopy, result);
        // The search starts over after each query, so queries run in document order and an
        // outer query before the queries its rows brought in.
        for (CXmlNode query = XmlFindDescendant(result, "kx:query"); !query.IsNull();
             query = XmlFindDescendant(result, "kx:query")) {
            XmlNodeVector nodes;
            if (!DatabaseImport::RunDatabaseQuery(query, projectFolder, nodes))
                return 0;
            XmlReplaceNodeWithNodes(query, nodes);
        }
        return 1;
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    }
}
