// A stylesheet compiled once for many transforms (XmlCompileStylesheet and the transforms that
// take it, Shared/Xml/Xml.h), so that a build that runs one stylesheet over every page pays for
// reading and compiling it once.
//
// The handle keeps its own copy of the stylesheet: it outlives the document it was compiled
// from, and later changes of that document do not reach it. Copies share the compiled form.
// Every transform keeps its own script state (and heap, when it needs one), so script
// functions keep no state from one transform to the next.
//
// Threads: a transform only reads the compiled form, so several threads may run transforms
// with one handle at once (the page writer's threads write the pages of a build through it).
#pragma once

#include <memory>
#include <utility>

class CXmlCompiledStylesheet {
public:
    // A null handle; the transforms refuse it.
    CXmlCompiledStylesheet() = default;

    bool IsNull() const { return m_impl == nullptr; }

    struct Impl;  // defined by the XML layer

private:
    explicit CXmlCompiledStylesheet(std::shared_ptr<const Impl> impl) : m_impl(std::move(impl)) {}

    std::shared_ptr<const Impl> m_impl;
    friend struct XmlCompiledStylesheetAccess;
};
