// The exports of the "Bitmap Text" element plug-in: it renders the element's text into a PNG
// file and gives back an <img> element that refers to the file as a build resource.
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "PlugIns/ElementPlugIn.h"
#include "PlugIns/Mornick/BitmapTextAttributes.h"
#include "PlugIns/Mornick/BitmapTextStyle.h"
#include "PlugIns/Mornick/ImageOutput.h"
#include "PlugIns/Mornick/PlugInReporter.h"

#define MORNICK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kResourceIdLength = 36;

// Removes the temporary file again unless the run hands it to the host.
class CTempFileGuard {
public:
    ~CTempFileGuard()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    void Set(const std::string& path) { m_path = path; }
    void Keep() { m_path.clear(); }

private:
    std::string m_path;
};

std::string EscapeAttributeValue(const std::string& value)
{
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

// The <img> element for the resource, with the attributes the plug-in does not read. False
// when one of them has no name.
bool BuildMarkup(const std::string& resourceId,
                 const std::vector<PassThroughAttribute>& passThrough, std::string* markup)
{
    std::string attributes;
    for (const PassThroughAttribute& attribute : passThrough) {
        if (attribute.name.empty())
            return false;
        attributes += " " + attribute.name + "=\"" + EscapeAttributeValue(attribute.value) + "\"";
    }
    *markup = "<img src=\"res://" + resourceId + "\"" + attributes + "/>";
    return true;
}

// Copies text into a char array of `size` bytes; false when it does not fit with its NUL.
bool CopyToField(const std::string& text, char* field, std::size_t size)
{
    if (text.size() >= size)
        return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// Fills the output with one resource and the markup; false, with the output untouched, when
// a text does not fit its field or memory runs out.
bool FillOutput(const std::string& tempFile, const std::string& outputPath,
                const std::string& resourceId, const std::string& markup, PlugInOutput* output)
{
    if (resourceId.size() > kResourceIdLength)
        return false;
    auto* resource = static_cast<PlugInResource*>(std::calloc(1, sizeof(PlugInResource)));
    char* html = static_cast<char*>(std::malloc(markup.size() + 1));
    if (resource == nullptr || html == nullptr ||
        !CopyToField(tempFile, resource->file, sizeof resource->file) ||
        !CopyToField(outputPath, resource->outputPath, sizeof resource->outputPath) ||
        !CopyToField(resourceId, resource->id, sizeof resource->id)) {
        std::free(resource);
        std::free(html);
        return false;
    }
    std::memcpy(html, markup.c_str(), markup.size() + 1);
    resource->used = 1;
    output->resources = resource;
    output->resourceCount = 1;
    output->html = html;
    output->head = nullptr;
    return true;
}

bool RunBitmapText(const PlugInInput& input, PlugInOutput* output, const CPlugInReporter& reporter)
{
    BitmapTextStyle style;
    std::string outputPath;
    std::string text;
    std::vector<PassThroughAttribute> passThrough;
    ParsePlugInAttributes(input.attributes, input.attributeCount, reporter, &style, &outputPath,
                          &text, &passThrough);

    if (!BuildOutputPath(style, text, &outputPath)) {
        reporter.Error("File path was not defined.");
        return false;
    }

    // A work folder without its terminating NUL is the host's mistake; it is never guessed at.
    const std::size_t workDirLength = strnlen(input.workDir, sizeof input.workDir);
    if (workDirLength == sizeof input.workDir || output == nullptr) {
        reporter.InternalError();
        return false;
    }
    std::string tempFile;
    if (!MakeUniqueTempFile(&tempFile, std::string(input.workDir, workDirLength))) {
        reporter.Error("Unable to save image file.");
        return false;
    }
    CTempFileGuard tempFileGuard;
    tempFileGuard.Set(tempFile);

    if (!SaveBitmapImage(text, tempFile, style, reporter))
        return false;

    std::string resourceId;
    std::string markup;
    if (!MakeResourceId(&resourceId) || !BuildMarkup(resourceId, passThrough, &markup) ||
        !FillOutput(tempFile, outputPath, resourceId, markup, output)) {
        reporter.InternalError();
        return false;
    }
    tempFileGuard.Keep();
    return true;
}

}  // namespace

// Nothing to start: the drawing libraries need no set-up, and each run makes its own fonts.
MORNICK_EXPORT int InitPlugIn(PlugInInput* /*input*/, PlugInOutput* /*output*/)
{
    return 1;
}

MORNICK_EXPORT int RunPlugIn(PlugInInput* input, PlugInOutput* output)
{
    if (input == nullptr)
        return 0;
    const CPlugInReporter reporter(input->callback, input->context);
    try {
        return RunBitmapText(*input, output, reporter) ? 1 : 0;
    } catch (...) {
        // Nothing may leave a C export; running out of memory ends the element.
        reporter.InternalError();
        return 0;
    }
}

MORNICK_EXPORT int CleanUpPlugIn(PlugInInput* /*input*/, PlugInOutput* output)
{
    if (output == nullptr)
        return 1;
    std::free(output->resources);
    std::free(output->html);
    std::free(output->head);
    output->resources = nullptr;
    output->resourceCount = 0;
    output->html = nullptr;
    output->head = nullptr;
    return 1;
}
