// The standalone app shows the same editor as the plug-in: the built program started on the
// (virtual) display, its window found on the X server, and the editor in it compared with the
// screenshot program's picture of the editor of a new instance.

#include "tests/host/HostedEditorWindow.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace HostedEditor;

namespace
{
    // The area of the first shown top-level window of the program `title` (its class name), or
    // an empty one.
    juce::Rectangle<int> findWindow (Display* display, const char* title)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        juce::Rectangle<int> found;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
            return found;

        for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
        {
            XClassHint hint {};
            XWindowAttributes attributes {};

            if (XGetClassHint (display, children[i], &hint) != 0)
            {
                if (hint.res_name != nullptr && juce::String (hint.res_name) == title
                    && XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                    found = { attributes.x, attributes.y, attributes.width, attributes.height };

                XFree (hint.res_name);
                XFree (hint.res_class);
            }
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    // Where in `shot` the picture `part` lies best (fewest differing pixels on a coarse grid),
    // searching offsets up to `range`.
    juce::Point<int> bestPlace (const juce::Image& shot, const juce::Image& part, juce::Point<int> range)
    {
        juce::Point<int> best;
        int fewest = std::numeric_limits<int>::max();

        for (int dy = 0; dy <= range.y; ++dy)
            for (int dx = 0; dx <= range.x; ++dx)
            {
                int differing = 0;

                for (int y = 0; y < part.getHeight() && differing < fewest; y += 7)
                    for (int x = 0; x < part.getWidth(); x += 7)
                        if (shot.getPixelAt (x + dx, y + dy) != part.getPixelAt (x, y))
                            ++differing;

                if (differing < fewest)
                {
                    fewest = differing;
                    best = { dx, dy };
                }
            }

        return best;
    }
}

TEST (StandaloneApp, ShowsTheSameEditorAsThePlugIn)
{
    installProductData();
    storeZoom ("100");
    const TempFolder home;
    const ScopedEnvironment privateHome ("HOME", home.path().getFullPathName());

    juce::ChildProcess app;
    // (Its output is not read: the sound system's complaints about a machine without a sound
    // card would fill a pipe and stop it.)
    ASSERT_TRUE (app.start (juce::StringArray { TOVI_STANDALONE_APP }, 0));

    XScreen screen;
    juce::Rectangle<int> window;
    for (int waited = 0; waited < 10000 && window.isEmpty(); waited += 100)
    {
        juce::Thread::sleep (100);
        window = findWindow (screen.display, "Tovi");
    }

    ASSERT_FALSE (window.isEmpty()) << "the app showed no window";
    juce::Thread::sleep (1000);

    // The editor lies below the app's own title and notice bars.
    const auto shot = screen.grab (window);
    writeScreenshot (shot, "standalone-app.png");
    const auto expected = referencePicture (1.0f);
    ASSERT_GE (shot.getWidth(), expected.getWidth());
    ASSERT_GE (shot.getHeight(), expected.getHeight());

    const auto place = bestPlace (shot, expected, { shot.getWidth() - expected.getWidth(), shot.getHeight() - expected.getHeight() });
    const auto editor = shot.getClippedImage (expected.getBounds() + place).createCopy();
    EXPECT_EQ (0, countDifferences (expected, editor, 3)) << "editor at " << place.toString() << " in the window";

    app.kill();
}
