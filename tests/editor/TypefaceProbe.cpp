// A fresh process for the typeface tests (TypefaceTests.cpp): JUCE chooses its default typeface
// once per process, from the fonts the process's environment shows it, so every setting of fonts
// needs a process of its own.
//
//   tovi_typeface_probe default      the located default typeface ("location <file>|<index>|
//                                    <name>|<style>" or "location none"), then a fingerprint of
//                                    the typeface the editor draws its version text in ("ours")
//                                    and of JUCE's own default typeface ("juce")
//   tovi_typeface_probe open-editor  a processor and its editor, painted once ("painted W x H")
//   tovi_typeface_probe host-menu    the same in a window on the display, then the host's menu
//                                    for a knob's parameter, shown and painted ("menu W x H")
//
// The product's data folders come from the environment (XDG_DATA_DIRS, XDG_DATA_HOME).

#include "editor/ToviAudioProcessorEditor.h"
#include "platform/DefaultTypeface.h"
#include "plugin/ToviAudioProcessor.h"
#include "tests/support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>
#include <thread>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace
{
    // What makes two typefaces draw the same: name, style, metrics, the outline and advance of
    // every glyph of a sample of characters, the kerned widths of pairs, and the pixels of text
    // drawn in it at the sizes the editor uses.
    juce::String fingerprint (const juce::Font& font)
    {
        auto typeface = font.getTypefacePtr();
        juce::String description;
        description << typeface->getName() << "|" << typeface->getStyle() << "|" << typeface->getAscent() << "|"
                    << typeface->getDescent() << "\n";

        const juce::String sample (juce::CharPointer_UTF8 ("v1.0.2 AVAWToTaLTfi ,.;:!?%&@ 0123456789 abcdefghijklmnopqrstuvwxyz"
                                                           " ABCDEFGHIJKLMNOPQRSTUVWXYZ \xc3\xa9\xc3\xbc\xe2\x82\xac"));

        for (auto c = sample.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = c.getAndAdvance();
            juce::Path outline;
            typeface->getOutlineForGlyph ((int) character, outline);
            description << (int) character << ":" << outline.toString() << ":"
                        << typeface->getStringWidth (juce::String::charToString (character)) << "\n";
        }

        for (const auto* pair : { "AV", "AW", "To", "Ta", "LT", "v1", "1.", ".0", "Yo", "P." })
            description << pair << "=" << typeface->getStringWidth (pair) << "\n";

        for (const auto height : { 12.0f, 14.0f, 15.5f, 30.0f })
        {
            juce::Image image (juce::Image::ARGB, 400, 40, true);
            {
                juce::Graphics g (image);
                g.setColour (juce::Colours::white);
                g.setFont (font.withHeight (height));
                g.drawText (sample, 2, 2, 396, 36, juce::Justification::centredLeft, true);
            }

            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
            for (int y = 0; y < image.getHeight(); ++y)
                description << juce::String::toHexString (pixels.getLinePointer (y), image.getWidth() * pixels.pixelStride, 0);
        }

        return juce::String::toHexString (description.hashCode64()) + "-" + juce::String (description.length());
    }

    int describeDefaultTypeface()
    {
        // The locator runs first: it must not lean on JUCE's own look at the fonts.
        const auto location = DefaultTypeface::locateSansSerif();
        const auto ours = DefaultTypeface::sansSerif();

        if (location.has_value())
            std::cout << "location " << location->file.getFullPathName() << "|" << location->faceIndex << "|"
                      << location->name << "|" << location->style << "\n";
        else
            std::cout << "location none\n";

        std::cout << "ours " << fingerprint (ours) << "\n";
        std::cout << "juce " << fingerprint (juce::Font()) << std::endl;
        return 0;
    }

    int openEditor()
    {
        ToviAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        std::cout << "painted " << picture.getWidth() << " x " << picture.getHeight() << std::endl;
        return 0;
    }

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

    int showHostMenu()
    {
        ToviAudioProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto& tovi = dynamic_cast<ToviAudioProcessorEditor&> (*editor);
        editor->addToDesktop (0);
        editor->setVisible (true);

        HostContext host;
        editor->setHostContext (&host);
        tovi.parameterContextMenuRequested (&tovi.sizeKnob, 2);

        // The menu is a window of its own; it is painted here as its window would paint it.
        juce::Component* menu = nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        while (menu == nullptr && std::chrono::steady_clock::now() < deadline)
        {
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != editor.get() && c->isShowing())
                    menu = c;
        }

        if (menu == nullptr)
            return 1;

        const auto picture = menu->createComponentSnapshot (menu->getLocalBounds());
        std::cout << "menu " << picture.getWidth() << " x " << picture.getHeight() << std::endl;
        juce::PopupMenu::dismissAllActiveMenus();
        editor->setHostContext (nullptr);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::String mode (argc >= 2 ? argv[1] : "");

    if (mode == "host-menu")
    {
        const VirtualDisplay display;
        if (! display.isAvailable())
            return 1;

        const juce::ScopedJuceInitialiser_GUI juce;
        return showHostMenu();
    }

    const juce::ScopedJuceInitialiser_GUI juce;

    if (mode == "default")
        return describeDefaultTypeface();

    if (mode == "open-editor")
        return openEditor();

    std::cerr << "usage: tovi_typeface_probe default|open-editor|host-menu" << std::endl;
    return 2;
}
