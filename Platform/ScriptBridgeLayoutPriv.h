// The functions of the layout script blocks (Platform/LayoutScriptLibrary.h) answered without a
// script engine, on state of one transform. They give what the library's script gives for
// every value they accept; for the few values whose conversion only the engine knows exactly
// (a fraction as text, a number written other than in plain digits, a namespace node, ...)
// they decline, and the caller hands the transform to a script heap that the state is copied
// into.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <libxml/tree.h>
#include <libxml/xpath.h>

class CScriptHeap;

enum class LayoutFunction {
    TextOf,
    PositionOf,
    SetIteratorPos,
    GetIteratorPos,
    GetListPos,
    GetGridPos,
    GetGridColumn,
    SetPagePos,
    GetPagePos,
    SetPageCurrent,
    PushParams,
    PopParams,
    SetParam,
    GetParam,
    GetLanguage,
    GetUrl,
    InitContent,
    GetCurrentDoc,
};

// What a script block of a stylesheet is.
enum class LayoutBlock { Other, Library, InitContent };

// The kind of the block's code; for the library, the language its getLanguage() returns.
LayoutBlock ClassifyLayoutBlock(std::string_view code, std::string* language);

// The functions a block of the kind defines, by name.
std::vector<std::pair<const char*, LayoutFunction>> LayoutBlockFunctions(LayoutBlock block);

// The library's state for one transform, kept natively while no script heap exists.
class CLayoutState {
public:
    void Reset(const std::string& language);

    // Evaluates the function; the result is a new XPath object. False, with nothing changed,
    // when only the script engine can give the exact result.
    [[nodiscard]] bool Call(LayoutFunction function, xmlXPathObjectPtr* args, int count,
                            xmlXPathObjectPtr* result);

    // Gives the heap's library variables the state's values.
    [[nodiscard]] bool CopyTo(CScriptHeap& heap) const;

private:
    bool ParamText(const std::string& name, std::string* value) const;

    double m_iteratorPos = 0;
    double m_pagePos = 0;
    xmlNodePtr m_pageCurrent = nullptr;
    std::vector<std::map<std::string, std::string>> m_paramFrames;
    bool m_contentSet = false;  // initContent__ ran: content__ is a node or null
    xmlNodePtr m_content = nullptr;
    std::string m_language;
};

// The node setPageCurrent keeps for its arguments (null for none); false when the script must
// make the object it keeps (a namespace node, a node of a result-tree fragment).
bool PageCurrentArgument(xmlXPathObjectPtr* args, int count, xmlNodePtr* node);

// Assigns the library's pageCurrent__ (null for none).
[[nodiscard]] bool SetPageCurrentVariable(CScriptHeap& heap, xmlNodePtr node);

// The bookkeeping functions answered on the heap's library variables, for a heap whose library
// functions are the shipped ones: no call into the engine and no node object made for a value
// it does not keep. False when the call must go to the script.
[[nodiscard]] bool CallLayoutFunctionOnHeap(LayoutFunction function, CScriptHeap& heap,
                                            xmlXPathObjectPtr* args, int count,
                                            xmlXPathObjectPtr* result);
