/*
 * Loads the preset browser's fonts and images from resources compiled into the program and hands
 * them to its widgets. The constructor loads both typefaces, the captions, the trash icons and the
 * nine frame pieces once. Each apply overload then sets fonts, colours, button images and draw
 * sizes on one kind of widget. An image missing from the resources comes back null instead of
 * failing.
 */
#include "presets/browser/BrowserLook.h"

#include "BrowserResources.h"
#include "platform/OutlineTypeface.h"

namespace
{
    // An image compiled into the program, by its file name ("btn_save_normal.png"); null when
    // there is no such resource.
    juce::Image resourceImage (const char* fileName)
    {
        // A resource name is the file name with every full stop replaced by an underscore, so
        // "btn_save_normal.png" is looked up as "btn_save_normal_png".
        const auto resourceName = juce::String (fileName).replaceCharacter ('.', '_');
        int size = 0;

        // The byte count comes back through size; a name with no resource gives a null pointer and
        // so a null image.
        if (const auto* data = BrowserResources::getNamedResource (resourceName.toRawUTF8(), size))
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }

    // A typeface on font bytes compiled into the program, which never has JUCE look through the
    // machine's fonts (see OutlineTypeface).
    juce::Typeface::Ptr resourceTypeface (const char* data, int size)
    {
        return OutlineTypeface::fromPermanentMemory (data, (size_t) size);
    }

    // The images go in the order normal, pressed, disabled. A button given its normal image as the
    // disabled one looks unchanged when it is disabled.
    void setButton (PMSimpleButton& button, const char* normal, const char* down, const char* disabled,
                    float width, float height)
    {
        button.setImages (resourceImage (normal), resourceImage (down), resourceImage (disabled));
        button.drawSize = { width, height };
    }

    // Why a save failed, under the save panel's buttons: the light end of the browser's red.
    constexpr juce::uint32 failureTextColour = 0xffef9a92;

    // The order matches frameImages' layout row by row from the top-left; the constructor copies
    // by index, so both must keep nine entries in the same order.
    constexpr const char* frameImageNames[] {
        "frame_top_left.png", "frame_top.png", "frame_top_right.png",
        "frame_left.png", "frame_centre.png", "frame_right.png",
        "frame_bottom_left.png", "frame_bottom.png", "frame_bottom_right.png",
    };
}

BrowserLook::BrowserLook()
    : categoryCaption (resourceImage ("caption_category.png")),
      presetCaption (resourceImage ("caption_preset.png")),
      regularTypeface (resourceTypeface (BrowserResources::Overpass_400Regular_ttf,
                                         BrowserResources::Overpass_400Regular_ttfSize)),
      semiBoldTypeface (resourceTypeface (BrowserResources::Overpass_600SemiBold_ttf,
                                          BrowserResources::Overpass_600SemiBold_ttfSize)),
      trashImage (resourceImage ("trash_normal.png")),
      trashDownImage (resourceImage ("trash_down.png"))
{
    for (size_t i = 0; i < frameImages.size(); ++i)
        frameImages[i] = resourceImage (frameImageNames[i]);
}

void BrowserLook::apply (PMModalDialogue& dialogue) const
{
    // A Font is built from the shared typeface and sized copies are taken with withHeight, so the
    // typeface is never loaded again.
    const juce::Font regular (regularTypeface);
    dialogue.titleLabel.setFont (regular.withHeight (22.0f));
    dialogue.titleLabel.setJustificationType (juce::Justification::centred);
    dialogue.messageLabel.setFont (regular.withHeight (16.0f));
    dialogue.messageLabel.setJustificationType (juce::Justification::centred);
    // The confirm button uses the delete images; both buttons reuse their normal image as the
    // disabled one.
    setButton (dialogue.confirmButton, "btn_delete_normal.png", "btn_delete_down.png", "btn_delete_normal.png", 48.0f, 24.0f);
    setButton (dialogue.cancelButton, "btn_cancel_normal.png", "btn_cancel_down.png", "btn_cancel_normal.png", 48.0f, 24.0f);
}

void BrowserLook::apply (PMNotice& notice) const
{
    const juce::Font regular (regularTypeface);
    notice.titleLabel.setFont (regular.withHeight (22.0f));
    notice.messageLabel.setFont (regular.withHeight (14.0f));
    // Only the notice sets its label colours here; the confirmation dialogue keeps whatever
    // colours its labels already have.
    notice.titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    notice.messageLabel.setColour (juce::Label::textColourId, juce::Colour (0xffeeeeee));
    setButton (notice.okButton, "btn_ok_normal.png", "btn_ok_down.png", "btn_ok_normal.png", 48.0f, 24.0f);
}

void BrowserLook::apply (PMSaveAs& savePanel) const
{
    const juce::Font regular (regularTypeface);
    savePanel.caption = resourceImage ("caption_preset_name.png");

    auto& input = savePanel.textInput;
    input.setFont (regular.withHeight (18.0f));
    // Focusing the field selects the whole name, so typing replaces it.
    input.setSelectAllWhenFocused (true);
    // Alpha zero means the editor paints no background, outline, focus outline or shadow of its
    // own.
    input.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::textColourId, juce::Colour (0xff3d3d3d));
    input.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    input.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // A selection shows as inverted text: the highlight takes the text's colour and selected text
    // takes the light colour.
    input.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff3d3d3d));
    input.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffeeeeee));
    input.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xff3d3d3d));

    setButton (savePanel.cancelButton, "btn_cancel_normal.png", "btn_cancel_down.png", "btn_cancel_normal.png", 48.0f, 24.0f);
    // Save and Overwrite are 56 wide and Cancel 48; Save is the only one with its own disabled
    // image.
    setButton (savePanel.saveButton, "btn_save_normal.png", "btn_save_down.png", "btn_save_disabled.png", 56.0f, 24.0f);
    setButton (savePanel.overwriteButton, "btn_overwrite_normal.png", "btn_overwrite_down.png", "btn_overwrite_normal.png", 56.0f, 24.0f);
    savePanel.messageLabel.setFont (regular.withHeight (13.0f));
    savePanel.messageLabel.setColour (juce::Label::textColourId, juce::Colour (failureTextColour));
}

void BrowserLook::apply (PMPanel& buttonPanel) const
{
    setButton (buttonPanel.saveAsButton, "btn_header_saveas_normal.png", "btn_header_saveas_down.png", "btn_header_saveas_normal.png", 72.0f, 24.0f);
    // Only the header's Save button has a separate disabled image.
    setButton (buttonPanel.saveButton, "btn_header_save_normal.png", "btn_header_save_down.png", "btn_header_save_disabled.png", 53.0f, 24.0f);
    setButton (buttonPanel.loadButton, "btn_load_normal.png", "btn_load_down.png", "btn_load_normal.png", 60.0f, 24.0f);
    setButton (buttonPanel.exportButton, "btn_export_normal.png", "btn_export_down.png", "btn_export_normal.png", 68.0f, 24.0f);
}

void BrowserLook::apply (PMList& list) const
{
    // Lists use SemiBold at 13, while every other widget here uses the regular face.
    list.font = juce::Font (semiBoldTypeface).withHeight (13.0f);
}

void BrowserLook::applyToDeleteButton (PMSimpleButton& button) const
{
    button.setImages (trashImage, trashDownImage, trashImage);
    button.drawSize = { 18.0f, 18.0f };
}

void BrowserLook::apply (PMRevealButton& presetBar, const RevealButtonStyle& style)
{
    // The whole style is copied first and then only its font is replaced with one at fontHeight;
    // the method is static because it uses nothing of this look.
    presetBar.style = style;
    presetBar.style.font = style.font.withHeight (style.fontHeight);
    presetBar.justification = juce::Justification::centred;

    // Without arrows, the arrows' images and sizes stay as they were; each array gives the images
    // in normal, pressed, disabled order.
    if (style.showArrows)
    {
        presetBar.previousArrow.setImages (style.previousImages[0], style.previousImages[1], style.previousImages[2]);
        presetBar.nextArrow.setImages (style.nextImages[0], style.nextImages[1], style.nextImages[2]);
        presetBar.previousArrow.drawSize = style.arrowSize;
        presetBar.nextArrow.drawSize = style.arrowSize;
    }
}
