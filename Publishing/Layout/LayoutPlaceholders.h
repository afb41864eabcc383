// The layout compiler's placeholders and conditionals: the pre-pass that fills the
// parameters of each kx:placeholder (kx:included-element-param values replace the
// kx:include-statement-param elements of the same id, innermost placeholder first) and
// brackets its content with kx:pushParams / kx:setParam / kx:popParams, and the handler that
// turns kx:placeholder and kx:conditional into their show-when test around their content.
//
// ApplyPlaceholderParams and CompileConditional are declared with the other handlers in
// Publishing/Layout/LayoutCompiler.h.
#pragma once

// The names of the parameter elements a placeholder groups by "id".
inline constexpr const char* kPlaceholderElementName = "kx:placeholder";
inline constexpr const char* kParamValueElementName = "kx:included-element-param";
inline constexpr const char* kParamStatementElementName = "kx:include-statement-param";
