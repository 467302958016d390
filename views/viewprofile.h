// What sets one keyboard view class apart from the others, as data: which
// keys cannot be picked, where the previews put their overlay labels, which
// pictures they play, how the blink shows, how the movie is kept and how the
// Fn key is wired. The one machinery (KeyboardViewEngine) reads nothing
// else about its class.
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

namespace ViewGeometry {
struct FormGeometry;
struct KeyCaps;
} // namespace ViewGeometry

namespace ViewProfiles {

enum class BlinkForm {
    StyleSheetToggle, // the overlay's fill comes and goes; nothing for the first second
    VisibilityToggle, // the overlay shows its fill at once and is hidden every other second
};

enum class MoviePolicy {
    NewPerPicture, // every picture gets a movie of its own, the last one released
    KeptMovie,     // one movie for the view's lifetime, given each new file
};

enum class FnWiring {
    Enabled,                 // the Fn button picks like any key (nothing else)
    Disabled,                // Fn disabled; the class has no colour test
    EnabledColourTestUnwired, // Fn enabled; the colour test exists but nothing starts it
    DisabledColourTest,      // Fn disabled, its clicked(bool) wired to the colour test
};

// How a preview shows one picture effect. `effect` -1 is the rule for every
// number without a rule of its own.
struct PictureRule
{
    int effect;
    const char *picture; // resource path, "%1" the effect number
    QRect imageRect;     // where the overlay goes first; a null rect leaves it
    bool colourLayer;    // the colour layer, in the preview colour, beneath the picture
    QRect maskRect;      // the colour layer's rectangle
    bool lowerBackdrop;  // also lower the backdrop picture beneath the colour layer
    bool keepsMovie;     // kept-movie views: load the file into the kept movie instead of replacing it
};

struct Profile
{
    const char *className;
    int keyCount;

    // Picking.
    std::vector<const char *> unpickable; // button object names
    int walkCount;                        // keys the pick walks from index 0
    bool pickDebug;                       // debug line of the matched key's frame
    // An unpick tells the page before the frame goes out (else after).
    bool unpickEmitsFirst = false;
    const char *fnButton;
    FnWiring fn;
    // Where the backdrop picture goes, beneath every other child of the
    // view, once the view is built (views with a backdrop only).
    QPoint backdropAt;

    // The keyboard's case in the view (derived from the geometry table,
    // views/geometry/caseshape.h): the previews' overlay labels are clipped
    // to it wherever they are placed, so no preview shows outside the case.
    QRect caseRect;
    int caseRadius = 0;

    // The key caps the picture draws, in key order and in the coordinates
    // of the key buttons (a null rectangle: the key has no cap). A key's
    // button reaches over its whole cap: a click on the cap beside the
    // button, on the key's LED frame or the cap's rim, clicks the button.
    std::vector<QRect> keyCaps;

    // Backlight preview.
    QRect previewRect;      // the overlay for every shown effect
    bool showOverlayOnStop; // every preview call makes the overlay visible
    BlinkForm blink;
    MoviePolicy movie;
    std::vector<PictureRule> backlitPictures; // must hold a rule for -1

    // Coding preview.
    QRect codingBase;                         // the overlay at every reset
    QRect allKeysStepRect;                    // the overlay at every all-keys step; null: left
    std::vector<PictureRule> codingPictures;  // all-keys picture effects; must hold -1
    PictureRule laser;                        // one-key effect 5
    PictureRule explosion;                    // one-key effect 6
    const char *codingNamePattern;            // debug "name:" of all-keys steps; null: none
};

const Profile &formKeyboard96();
const Profile &formKeyboardGN374u();
const Profile &formKeyboardGN59u();
const Profile &formKeyboardGN59Y();
const Profile &formKeyboardGN71Y();
const Profile &formKeyboardT71A();
const Profile &formT325Emoji();
const Profile &formT325EmojiA();
const Profile &formT325RGB();

// The caps of `form`'s picture, one per key in key order; a null rectangle
// for a key that does not lie on the picture.
std::vector<QRect> keyCaps(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyCaps &caps);

// The rule for `effect`, or the rule for -1.
const PictureRule &pictureRule(const std::vector<PictureRule> &rules, int effect);

} // namespace ViewProfiles
