/* The records and exports shared by the element plug-in host and every element plug-in.
 *
 * Plain C with the compiler's natural layout, so that a host and a plug-in built apart agree
 * on it. The host zeroes both records, fills the input and calls InitPlugIn, RunPlugIn and
 * CleanUpPlugIn in that order, CleanUpPlugIn whatever RunPlugIn returned. The host owns the
 * input with its attribute array and strings; the plug-in only reads them. The plug-in owns
 * everything it puts into the output: the host reads it after RunPlugIn and before
 * CleanUpPlugIn, and never frees any of it.
 *
 * Text is UTF-8. Every char array holds a NUL-terminated text; a path that does not fit a
 * field is refused, never cut.
 */
#ifndef KESTRUNE_ELEMENT_PLUGIN_H
#define KESTRUNE_ELEMENT_PLUGIN_H

#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the char arrays, terminating NUL included. */
#define PLUGIN_PATH_SIZE 260
#define PLUGIN_RESOURCE_ID_SIZE 40

/* Kinds of PlugInMessageCallback. */
#define PLUGIN_MESSAGE_ERROR 0
#define PLUGIN_MESSAGE_INFORMATION 1
#define PLUGIN_MESSAGE_WARNING 2

/* A message of the plug-in for the host. `text` is a printf-style format holding exactly one
 * "%d" (inside "{ELEMENT_ID%d}"), for which the host puts in the element's id. */
typedef void (*PlugInMessageCallback)(int kind, const char* text, void* context);

/* One attribute of the element; both strings belong to the host. */
typedef struct PlugInAttribute {
    char* name;
    char* value;
} PlugInAttribute;

/* Filled by the host, read by the plug-in. */
typedef struct PlugInInput {
    char workDir[PLUGIN_PATH_SIZE];     /* folder in which the plug-in may create files */
    PlugInAttribute* attributes;        /* every attribute of the element, "kxid" among them */
    int attributeCount;
    PlugInMessageCallback callback;     /* may be null: nothing is reported then */
    void* context;                      /* handed back to callback unchanged */
} PlugInInput;

/* One file that the markup refers to as "res://" followed by `id`. */
typedef struct PlugInResource {
    char file[PLUGIN_PATH_SIZE];        /* full path of the file the plug-in wrote */
    char outputPath[PLUGIN_PATH_SIZE];  /* its path in the generated site */
    int used;                           /* 1 = the entry is in use */
    char id[PLUGIN_RESOURCE_ID_SIZE];   /* resource id, a GUID text of 36 characters */
} PlugInResource;

/* Zeroed by the host, filled by RunPlugIn, freed by CleanUpPlugIn. */
typedef struct PlugInOutput {
    PlugInResource* resources;          /* array of resourceCount entries, or null */
    int resourceCount;
    char* html;                         /* markup that replaces the element, or null */
    char* head;                         /* markup for the page head, or null */
} PlugInOutput;

/* Whether the layout compiler consumes the attribute: "show-when", "style-..." and the
 * program's own "kx..." attributes (case-sensitive). The host passes them to the plug-in with
 * the rest, but they never belong in the page, so a plug-in does not copy them into its
 * markup. */
static inline int PlugInIsLayoutAttribute(const char* name)
{
    return strcmp(name, "show-when") == 0 || strncmp(name, "style-", 6) == 0 ||
           strncmp(name, "kx", 2) == 0;
}

/* The three exports, looked up by these names. RunPlugIn returns non-zero on success and 0
 * after reporting why it failed; the results of the other two are not used. */
typedef int (*PlugInInitFunction)(PlugInInput* input, PlugInOutput* output);
typedef int (*PlugInRunFunction)(PlugInInput* input, PlugInOutput* output);
typedef int (*PlugInCleanUpFunction)(PlugInInput* input, PlugInOutput* output);

#define PLUGIN_INIT_EXPORT "InitPlugIn"
#define PLUGIN_RUN_EXPORT "RunPlugIn"
#define PLUGIN_CLEANUP_EXPORT "CleanUpPlugIn"

#ifdef __cplusplus
}
#endif

#endif /* KESTRUNE_ELEMENT_PLUGIN_H */
