/* An element plug-in for the host's tests. The element's attributes say what it does:
 *   log          file to which the calls are appended: "init <n>" (n counts the InitPlugIn
 *                calls since the library was loaded), "run", "cwd <folder>", "workDir
 *                <folder>", "attr <name>=<value>" per attribute, "cleanup"
 *   message, message-kind   a message sent through the host's callback during RunPlugIn
 *   result       "0" makes RunPlugIn fail
 *   html, head   the markup returned (null when the attribute is missing)
 *   resource-id, resource-output   one produced file, written into workDir
 *   resource-id-unterminated       "yes": the id field is filled without its terminating NUL
 * Built a second time without CleanUpPlugIn, as a library that lacks one of the exports.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "PlugIns/ElementPlugIn.h"

static int g_initCount = 0;

static const char* FindAttribute(const PlugInInput* input, const char* name)
{
    for (int i = 0; i < input->attributeCount; ++i) {
        if (strcmp(input->attributes[i].name, name) == 0)
            return input->attributes[i].value;
    }
    return NULL;
}

static void Log(const PlugInInput* input, const char* format, const char* text)
{
    const char* path = FindAttribute(input, "log");
    if (path == NULL)
        return;
    FILE* file = fopen(path, "a");
    if (file == NULL)
        return;
    fprintf(file, format, text);
    fputc('\n', file);
    fclose(file);
}

static char* Duplicate(const char* text)
{
    if (text == NULL)
        return NULL;
    char* copy = malloc(strlen(text) + 1);
    if (copy != NULL)
        strcpy(copy, text);
    return copy;
}

static int AddResource(const PlugInInput* input, PlugInOutput* output, const char* id)
{
    const char* target = FindAttribute(input, "resource-output");
    PlugInResource* resource = calloc(1, sizeof(PlugInResource));
    if (resource == NULL || target == NULL)
        return free(resource), 0;
    const int length =
        snprintf(resource->file, sizeof resource->file, "%s/plugin-%s.txt", input->workDir, id);
    if (length < 0 || (size_t)length >= sizeof resource->file)
        return free(resource), 0;
    snprintf(resource->outputPath, sizeof resource->outputPath, "%s", target);
    resource->used = 1;
    const char* unterminated = FindAttribute(input, "resource-id-unterminated");
    if (unterminated != NULL && strcmp(unterminated, "yes") == 0)
        memset(resource->id, 'x', sizeof resource->id);
    else
        snprintf(resource->id, sizeof resource->id, "%s", id);
    FILE* file = fopen(resource->file, "w");
    if (file != NULL) {
        fputs(id, file);
        fclose(file);
    }
    output->resources = resource;
    output->resourceCount = 1;
    return 1;
}

int InitPlugIn(PlugInInput* input, PlugInOutput* output)
{
    (void)output;
    char count[16];
    snprintf(count, sizeof count, "%d", ++g_initCount);
    Log(input, "init %s", count);
    return 1;
}

int RunPlugIn(PlugInInput* input, PlugInOutput* output)
{
    char cwd[4096];
    Log(input, "%s", "run");
    Log(input, "cwd %s", getcwd(cwd, sizeof cwd) != NULL ? cwd : "?");
    Log(input, "workDir %s", input->workDir);
    for (int i = 0; i < input->attributeCount; ++i) {
        char line[1024];
        snprintf(line, sizeof line, "%s=%s", input->attributes[i].name,
                 input->attributes[i].value);
        Log(input, "attr %s", line);
    }
    const char* message = FindAttribute(input, "message");
    const char* kind = FindAttribute(input, "message-kind");
    if (message != NULL && input->callback != NULL)
        input->callback(kind != NULL ? atoi(kind) : PLUGIN_MESSAGE_ERROR, message, input->context);
    const char* id = FindAttribute(input, "resource-id");
    if (id != NULL && !AddResource(input, output, id))
        return 0;
    output->html = Duplicate(FindAttribute(input, "html"));
    output->head = Duplicate(FindAttribute(input, "head"));
    const char* result = FindAttribute(input, "result");
    return result != NULL && strcmp(result, "0") == 0 ? 0 : 1;
}

#ifndef TEST_PLUGIN_WITHOUT_CLEANUP
int CleanUpPlugIn(PlugInInput* input, PlugInOutput* output)
{
    Log(input, "%s", "cleanup");
    free(output->resources);
    free(output->html);
    free(output->head);
    output->resources = NULL;
    output->resourceCount = 0;
    output->html = NULL;
    output->head = NULL;
    return 1;
}
#endif
