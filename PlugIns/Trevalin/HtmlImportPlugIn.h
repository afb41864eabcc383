/* The exports of the HTML import plug-in (libtrevalin.so), which a host finds by name with
   dlsym. The document that Import hands over is a libxml2 document: the host frees it with
   xmlFreeDoc. */
#ifndef TREVALIN_HTML_IMPORT_PLUG_IN_H
#define TREVALIN_HTML_IMPORT_PLUG_IN_H

#ifdef __cplusplus
extern "C" {
#endif

struct _xmlDoc;

#define TREVALIN_EXPORT __attribute__((visibility("default")))

/* Parses the HTML file at `path` and stores a new XML document of its elements in *document.
   Answers 1 when the page was converted; 0 when it was not, with *document set to null. */
TREVALIN_EXPORT int Import(const char* path, struct _xmlDoc** document);

/* Writes the converted page at `htmlPath` as XML text to the file `xmlPath`; writes nothing
   when the page cannot be imported. Answers 0 in every case. */
TREVALIN_EXPORT int Convert(const char* htmlPath, const char* xmlPath);

/* Does nothing. */
TREVALIN_EXPORT void Test(void);

typedef int (*TrevalinImportFunction)(const char* path, struct _xmlDoc** document);
typedef int (*TrevalinConvertFunction)(const char* htmlPath, const char* xmlPath);
typedef void (*TrevalinTestFunction)(void);

#ifdef __cplusplus
}
#endif

#endif
