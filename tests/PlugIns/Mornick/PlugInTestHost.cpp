/*
 * Takes a plug-in library through one complete element and records what happened in a PlugInRun.
 * Control passes through init, run and clean-up on the same input and output structs, and messages
 * reach the record through the callback while those calls last. Results are copied out before
 * clean-up, and the library is unloaded last because the exports live in it.
 */
#include "PlugInTestHost.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "PlugIns/ElementPlugIn.h"

// Fontconfig 2.14 loses a few bytes while it parses its configuration files, once per process
// and out of reach of its callers.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The sanitizer runtime finds this function by its name, hence the C linkage. Without the option,
// a process with a matched leak would print a list of suppressions as it ends.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace {

void CollectMessage(int kind, const char* text, void* context)
{
    static_cast<std::vector<PlugInMessage>*>(context)->push_back(
        {kind, text != nullptr ? text : ""});
}

bool IsZeroed(const PlugInOutput& output)
{
    return output.resources == nullptr && output.resourceCount == 0 && output.html == nullptr &&
        output.head == nullptr;
}

}  // namespace

PlugInRun RunPlugInElement(const std::string& library, const AttributeList& attributes,
                           const std::string& workDir)
{
    PlugInRun run;
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        ADD_FAILURE() << "cannot load " << library << ": " << dlerror();
        return run;
    }
    auto init = reinterpret_cast<PlugInInitFunction>(dlsym(handle, PLUGIN_INIT_EXPORT));
    auto runExport = reinterpret_cast<PlugInRunFunction>(dlsym(handle, PLUGIN_RUN_EXPORT));
    auto cleanUp = reinterpret_cast<PlugInCleanUpFunction>(dlsym(handle, PLUGIN_CLEANUP_EXPORT));
    if (init == nullptr || runExport == nullptr || cleanUp == nullptr) {
        ADD_FAILURE() << "an export is missing";
        dlclose(handle);
        return run;
    }

    PlugInInput input;
    PlugInOutput output;
    std::memset(&input, 0, sizeof input);
    std::memset(&output, 0, sizeof output);
    EXPECT_LT(workDir.size(), sizeof input.workDir);
    // A path that fails the check above is still passed on, cut short; the zeroed struct keeps the
    // last byte as terminator.
    std::strncpy(input.workDir, workDir.c_str(), sizeof input.workDir - 1);
    std::vector<PlugInAttribute> copies;
    for (const auto& [name, value] : attributes)
        copies.push_back({strdup(name.c_str()), strdup(value.c_str())});
    // Taken after the loop because push_back can move the array. No attributes gives null with a
    // count of 0.
    input.attributes = copies.empty() ? nullptr : copies.data();
    input.attributeCount = static_cast<int>(copies.size());
    input.callback = CollectMessage;
    input.context = &run.messages;

    init(&input, &output);
    run.result = runExport(&input, &output);
    if (run.result != 0) {
        run.html = output.html != nullptr ? output.html : "";
        run.headIsNull = output.head == nullptr;
        run.resourceCount = output.resourceCount;
        if (output.resources != nullptr && output.resourceCount > 0) {
            run.file = output.resources[0].file;
            run.outputPath = output.resources[0].outputPath;
            run.id = output.resources[0].id;
            run.used = output.resources[0].used;
        }
    } else {
        EXPECT_TRUE(IsZeroed(output)) << "a failed run left output behind";
    }
    cleanUp(&input, &output);
    run.outputZeroedAfterCleanUp = IsZeroed(output);
    // A second clean-up must find nothing left to free.
    cleanUp(&input, &output);

    // Freed only after the last plug-in call, since the input points at these strings throughout.
    for (PlugInAttribute& copy : copies) {
        std::free(copy.name);
        std::free(copy.value);
    }
    dlclose(handle);
    return run;
}
