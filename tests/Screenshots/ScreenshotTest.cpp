// Renders every registered scene to build/screenshots/<name>.png and checks that the picture
// was written and shows something (not one flat colour).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "Screenshots/ScreenshotScene.h"

std::vector<ScreenshotScene>& ScreenshotScenes()
{
    // A function-local static is built on the first call, so scenes can register from any source
    // file's initialisers, whatever order those files are initialised in.
    static std::vector<ScreenshotScene> scenes;
    return scenes;
}

bool RegisterScreenshotScene(ScreenshotScene scene)
{
    ScreenshotScenes().push_back(std::move(scene));
    return true;
}

namespace {

// Compares each pixel with the top left one and stops at the first difference. The image needs at
// least one pixel, which the caller ensures by checking isNull() first.
bool IsOneFlatColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

class ScreenshotTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ScreenshotTest, WritesAPictureThatShowsSomething)
{
    const ScreenshotScene& scene = ScreenshotScenes().at(GetParam());
    std::unique_ptr<QWidget> widget = scene.make();
    ASSERT_TRUE(widget);
    widget->resize(scene.size);
    widget->show();
    QApplication::processEvents();
    if (scene.ready) {
        // A generous bound: the wait ends as soon as the widget is ready.
        ASSERT_TRUE(QTest::qWaitFor([&] { return scene.ready(*widget); }, 60000))
            << scene.name << " never became ready to be grabbed";
    }

    const QString folder = QStringLiteral(KESTRUNE_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/" + QString::fromStdString(scene.name) + ".png";
    // Removing the picture of an earlier run means that the file read back below can only come
    // from this one.
    QFile::remove(path);
    ASSERT_TRUE(widget->grab().save(path)) << path.toStdString();

    // Read back from disk, so the checks cover the file and not just the grabbed pixmap.
    QImage written(path);
    ASSERT_FALSE(written.isNull()) << path.toStdString();
    EXPECT_EQ(written.size(), scene.size) << scene.name;
    EXPECT_FALSE(IsOneFlatColour(written)) << scene.name << " is one flat colour";
}

// googletest evaluates the range when it sets up the tests in main, after static initialisation,
// so the scenes of every source file are counted.
INSTANTIATE_TEST_SUITE_P(Scenes, ScreenshotTest,
                         ::testing::Range<size_t>(0, ScreenshotScenes().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             // Test names may hold only letters, digits and underscores:
                             // "element-tree" becomes "element_tree". Two scenes that differ only
                             // in punctuation would clash.
                             std::string name = ScreenshotScenes().at(info.param).name;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             return name;
                         });
// With no scene registered the range is empty, which googletest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScreenshotTest);

} // namespace
