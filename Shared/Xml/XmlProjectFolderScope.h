// The files that transforms may read. Stylesheets and their document(), xsl:import and
// xsl:include read only inside the program's folder and this process's temporary folder (where
// builds keep their own files); every other read fails the transform with a message naming
// the path. While a scope lives, the transforms of its thread may also read the project's
// folder, and a stylesheet made in memory (which has no location of its own) resolves its
// relative references there instead of in the process's current folder. Scopes nest; the
// innermost one counts. Paths are compared after symbolic links and ".." are resolved.
#pragma once

#include <string>

class CXmlProjectFolderScope {
public:
    explicit CXmlProjectFolderScope(std::string folder);
    ~CXmlProjectFolderScope();
    CXmlProjectFolderScope(const CXmlProjectFolderScope&) = delete;
    CXmlProjectFolderScope& operator=(const CXmlProjectFolderScope&) = delete;

    // The folder of this thread's innermost scope; empty when there is none.
    static std::string CurrentFolder();

private:
    CXmlProjectFolderScope* m_previous;
    std::string m_folder;
};
