// The editor's typefaces without JUCE's look through the machine's fonts.
//
//  - A typeface on font bytes (OutlineTypeface) draws exactly as JUCE's own typeface on the same
//    bytes: glyph outlines, advances, kerning, metrics, pixels.
//  - The editor's look has the Overpass compiled into the plug-in as its default sans-serif, and
//    the host's menus in it.
//  - Opening the editor, and showing the host's menu for a parameter, reads none of the machine's
//    font files, which JUCE's own default typeface reads every one of.

#include "AssetTestPaths.h"
#include "platform/OutlineTypeface.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ProcessRun.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    // Glyph outlines, advances, kerned widths and metrics of a typeface over a sample of text.
    juce::String describe (juce::Typeface& typeface)
    {
        juce::String description;
        description << typeface.getName() << "|" << typeface.getStyle() << "|" << typeface.getAscent() << "\n";

        const juce::String sample (juce::CharPointer_UTF8 ("Default 30 0 v1.0.2 AVATo Ta LT fi 100% 2.0 ms 430 Hz"
                                                           " \xc3\xa9\xc3\xbc\xe2\x82\xac\xe4\xb8\xad"));

        for (auto c = sample.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = c.getAndAdvance();
            juce::Path outline;
            typeface.getOutlineForGlyph ((int) character, outline);
            description << (int) character << ":" << outline.toString() << ":"
                        << typeface.getStringWidth (juce::String::charToString (character)) << "\n";
        }

        for (const auto* pair : { "AV", "AT", "To", "Ta", "LT", "Yo", "P.", "v1", "r." })
            description << pair << "=" << typeface.getStringWidth (pair) << "\n";

        return description;
    }

    juce::Image drawn (const juce::Font& font, float height)
    {
        juce::Image image (juce::Image::ARGB, 420, 48, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font.withHeight (height));
        g.drawText ("Default Preset 30 cm v1.0.2 AVATo", 2, 2, 416, 44, juce::Justification::centredLeft, true);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData x (a, juce::Image::BitmapData::readOnly), y (b, juce::Image::BitmapData::readOnly);

        for (int row = 0; row < a.getHeight(); ++row)
            if (std::memcmp (x.getLinePointer (row), y.getLinePointer (row), (size_t) (a.getWidth() * x.pixelStride)) != 0)
                return false;

        return true;
    }
}

TEST (OutlineTypeface, DrawsEveryFontOfTheProductAsJucesOwnTypeface)
{
    const juce::String fonts[] {
        AssetTestPaths::overpassRegular,     // the archive's and the browser's Overpass
        AssetTestPaths::overpassSemiBold,    // the browser's list rows
        AssetTestPaths::roboto,              // the archive's Roboto
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",   // cubic outlines, when installed
    };

    for (const auto& path : fonts)
    {
        SCOPED_TRACE (path.toStdString());
        const juce::File file (path);

        if (! file.existsAsFile())
        {
            EXPECT_TRUE (path.startsWith ("/usr/share")) << "a font of the build is missing";
            continue;
        }

        const auto bytes = fileBytes (file);
        auto ours = OutlineTypeface::fromMemory (bytes.getData(), bytes.getSize());
        auto juces = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (ours != nullptr);
        ASSERT_TRUE (juces != nullptr);

        EXPECT_EQ (describe (*juces), describe (*ours));

        for (const auto height : { 12.0f, 14.0f, 15.5f, 16.0f, 30.0f })
            EXPECT_TRUE (samePixels (drawn (juce::Font (juces), height), drawn (juce::Font (ours), height))) << "height " << height;
    }
}

TEST (OutlineTypeface, RefusesBytesThatAreNoFont)
{
    const char junk[] = "this is no font at all, just some bytes of text";
    EXPECT_TRUE (OutlineTypeface::fromMemory (junk, sizeof (junk)) == nullptr);
    EXPECT_TRUE (OutlineTypeface::fromMemory (junk, 0) == nullptr);
    EXPECT_TRUE (OutlineTypeface::fromMemory (nullptr, 100) == nullptr);

    // A font cut short after its table directory.
    const auto roboto = fileBytes (juce::File (AssetTestPaths::roboto));
    EXPECT_TRUE (OutlineTypeface::fromMemory (roboto.getData(), 200) == nullptr);
}

TEST (EditorLook, ItsDefaultSansSerifIsTheOverpassCompiledIntoThePlugIn)
{
    // Without the asset archive, whose fonts include an Overpass too.
    EditorTest::EditorWorld world (false);
    auto& editor = world.open();
    ASSERT_EQ (&editor.look, &editor.getLookAndFeel());

    const auto sansSerif = editor.look.getTypefaceForFont (juce::Font (12.0f));
    ASSERT_TRUE (sansSerif != nullptr);
    EXPECT_EQ (juce::String ("Overpass"), sansSerif->getName());
    EXPECT_EQ (juce::String ("Regular"), sansSerif->getStyle());

    const auto version = editor.look.defaultFont (12.0f);
    EXPECT_TRUE (sansSerif == version.getTypefacePtr()) << version.getTypefaceName();
    EXPECT_EQ (12.0f, version.getHeight());

    // The host's menus: JUCE's menu font, in that face.
    const auto menu = editor.look.getPopupMenuFont();
    EXPECT_TRUE (sansSerif == menu.getTypefacePtr()) << menu.getTypefaceName();
    EXPECT_EQ (juce::LookAndFeel_V4().getPopupMenuFont().getHeight(), menu.getHeight());
}

//==============================================================================
namespace
{
    // Runs `body` in a process that has run no other test: JUCE reads the machine's font files
    // once per process, when it makes its first typeface of any kind, so only there does a step
    // show whether it has JUCE read them. That is this process when this is the one test it runs
    // (as ctest runs them), else this test program started again for this test alone.
    template <typename Body>
    void runInAProcessOfItsOwn (Body&& body)
    {
        const auto& tests = *::testing::UnitTest::GetInstance();

        if (tests.test_to_run_count() == 1)
        {
            body();
            return;
        }

        const auto* test = tests.current_test_info();
        const auto run = runProcess ({ juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                       juce::String ("--gtest_filter=") + test->test_suite_name() + "." + test->name() });
        EXPECT_EQ (0, run.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains ("[  PASSED  ] 1 test.")) << run.output;
    }

    // The names of the files opened in a folder (not below it) while it lives.
    class OpenedFiles
    {
    public:
        explicit OpenedFiles (const juce::File& folder) : watcher (inotify_init1 (IN_NONBLOCK))
        {
            EXPECT_GE (watcher, 0);
            EXPECT_GE (inotify_add_watch (watcher, folder.getFullPathName().toRawUTF8(), IN_OPEN), 0);
        }

        ~OpenedFiles()  { close (watcher); }

        // Those opened since the last call. Opening is done by this process, so every event is
        // queued by the time it asks.
        juce::StringArray take()
        {
            juce::StringArray opened;
            alignas (inotify_event) char buffer[65536];

            for (ssize_t length; (length = read (watcher, buffer, sizeof (buffer))) > 0;)
            {
                for (ssize_t at = 0; at < length;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
                    if (event->len > 0)
                        opened.addIfNotAlreadyThere (event->name);
                    at += (ssize_t) (sizeof (inotify_event) + event->len);
                }
            }

            return opened;
        }

    private:
        const int watcher;
    };

    // A host's menu for a parameter, with two items.
    struct HostMenu : juce::HostProvidedContextMenu
    {
        juce::PopupMenu getEquivalentPopupMenu() const override
        {
            juce::PopupMenu menu;
            menu.addItem (1, "Automate");
            menu.addItem (2, "MIDI Learn");
            return menu;
        }

        void showNativeMenu (juce::Point<int>) const override {}
    };

    struct HostContext : juce::AudioProcessorEditorHostContext
    {
        std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter*) const override
        {
            return std::make_unique<HostMenu>();
        }
    };
}

TEST (EditorFonts, NeitherTheEditorNorTheHostsMenuReadsTheMachinesFontFiles)
{
    runInAProcessOfItsOwn ([]
    {
        // Twenty more font files in the user's font folder, one of those JUCE reads.
        const auto fonts = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {})).getChildFile ("fonts");
        ASSERT_TRUE (fonts.createDirectory());
        constexpr int extraFonts = 20;

        for (int i = 0; i < extraFonts; ++i)
            ASSERT_TRUE (juce::File (AssetTestPaths::roboto).copyFileTo (fonts.getChildFile ("extra-" + juce::String (i) + ".ttf")));

        OpenedFiles opened (fonts);
        {
            EditorTest::EditorWorld world;
            auto& editor = world.open();
            world.show();
            world.snapshot();

            HostContext host;
            editor.setHostContext (&host);
            editor.parameterContextMenuRequested (&editor.sizeKnob, 2);

            // The menu is a window of its own, painted here as its window paints it.
            juce::Component* menu = nullptr;
            const auto shown = waitUntil ([&]
            {
                for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                    if (auto* c = juce::Desktop::getInstance().getComponent (i); c != world.window.get() && c->isShowing())
                        menu = c;

                return menu != nullptr;
            }, 20000, WhileWaiting::runMessages);

            ASSERT_TRUE (shown);
            EditorTest::writePng (menu->createComponentSnapshot (menu->getLocalBounds()), "screenshots/host-menu.png");
            juce::PopupMenu::dismissAllActiveMenus();
            editor.setHostContext (nullptr);
        }

        const auto openedByTheEditor = opened.take();
        EXPECT_TRUE (openedByTheEditor.isEmpty()) << openedByTheEditor.joinIntoString (", ");

        // JUCE's own default typeface reads every one of them.
        juce::Font (12.0f).getTypefacePtr();
        EXPECT_EQ (extraFonts, opened.take().size());
    });
}
