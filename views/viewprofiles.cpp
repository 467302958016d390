// The five view classes' profiles.
#include "views/viewprofile.h"

#include "views/geometry/caseshape.h"
#include "views/geometry/gn374ugeometry.h"
#include "views/geometry/gn59ugeometry.h"
#include "views/geometry/gn59ygeometry.h"
#include "views/geometry/gn71ygeometry.h"
#include "views/geometry/keycaps.h"
#include "views/geometry/w71geometry.h"

namespace ViewProfiles {

namespace {

// The "%1" in each pattern stands for the effect number, so one pattern serves every effect that
// has no picture path of its own.
const char *const Generic = ":/images/Effect_%1.gif";
// Class folders hold only the effects their rules name; each class's -1 rule still plays the
// Generic pattern.
const char *const Gn374u = ":/images/gn374u/Effect_%1.gif";
const char *const Gn59y = ":/images/gn59y/Effect_%1.gif";

// Copies the geometry table's case box and corner radius into the Qt types the profile keeps, so
// the previews' overlays can be clipped to the case.
void setCase(Profile &p, const ViewGeometry::FormGeometry &form)
{
    const ViewGeometry::Rect r = ViewGeometry::caseInView(form);
    p.caseRect = QRect(r.x, r.y, r.width, r.height);
    p.caseRadius = ViewGeometry::caseShape(form).radius;
}

// A picture at the overlay's current place.
PictureRule picture(int effect, const char *path, QRect image = QRect(), bool keep = false)
{
    // The fields follow PictureRule's declaration order: no colour layer, a null mask and no
    // backdrop lowering. A null `image` leaves the overlay where it already is.
    return {effect, path, image, false, QRect(), false, keep};
}

// A picture over a colour layer.
PictureRule layered(int effect, const char *path, QRect image, QRect mask, bool backdrop = false,
                    bool keep = false)
{
    // Same as picture() but with colourLayer set, so `mask` is where the colour layer goes beneath
    // the picture.
    return {effect, path, image, true, mask, backdrop, keep};
}

} // namespace

// Yields exactly form.keyCount entries, so entry i is key i's cap. Keys off the picture still get
// an entry, a null QRect, so later indices stay aligned.
std::vector<QRect> keyCaps(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyCaps &caps)
{
    std::vector<QRect> rects;
    rects.reserve(form.keyCount);
    for (std::size_t i = 0; i < form.keyCount; ++i) {
        const ViewGeometry::KeyRow &key = form.keys[i];
        if (!ViewGeometry::keyOnPicture(form, key)) {
            rects.emplace_back();
            continue;
        }
        const ViewGeometry::Rect r = ViewGeometry::capInKeyContainer(form, key, caps);
        rects.emplace_back(r.x, r.y, r.width, r.height);
    }
    return rects;
}

// An exact match wins wherever it sits, even after a -1 rule. Otherwise the last -1 rule seen is
// used. Example: with rules {13, 14, -1}, effect 7 matches nothing and gets the -1 rule.
const PictureRule &pictureRule(const std::vector<PictureRule> &rules, int effect)
{
    const PictureRule *fallback = nullptr;
    for (const PictureRule &rule : rules) {
        if (rule.effect == effect)
            return rule;
        if (rule.effect == -1)
            fallback = &rule;
    }
    // Each rule list must hold a -1 rule, as the header requires. Q_ASSERT checks this only in
    // debug builds.
    Q_ASSERT(fallback);
    return *fallback;
}

const Profile &formKeyboard96()
{
    // The lambda runs once, on the first call, and fills a function-local static. Every caller
    // then shares the same Profile for the rest of the program.
    static const Profile profile = [] {
        Profile p;
        p.className = "FormKeyboard96";
        setCase(p, ViewGeometry::W71Form);
        p.keyCaps = keyCaps(ViewGeometry::W71Form, ViewGeometry::W71Caps);
        p.keyCount = 99;
        p.unpickable = {"btnM1", "btnM2", "btnM3", "btnM4", "btnFn"};
        p.walkCount = 99;
        p.pickDebug = true;
        p.fnButton = "btnFn";
        p.fn = FnWiring::Enabled;

        // One rectangle serves as the overlay, as the colour layer for effects 13 and 14, and as
        // the coding reset place.
        const QRect preview(5, 5, 1071, 380);
        p.previewRect = preview;
        // With StyleSheetToggle, preview calls do not force the overlay visible, and the fill
        // stays off for the first second.
        p.showOverlayOnStop = false;
        p.blink = BlinkForm::StyleSheetToggle;
        p.movie = MoviePolicy::NewPerPicture;
        p.backlitPictures = {
            layered(13, Generic, preview, preview),
            layered(14, Generic, preview, preview),
            picture(-1, Generic, preview),
        };

        p.codingBase = preview;
        p.allKeysStepRect = QRect();
        // The null image rects keep the coding overlay where codingBase put it at reset. Only 13
        // and 14 add a colour layer.
        p.codingPictures = {
            layered(13, Generic, QRect(), preview),
            layered(14, Generic, QRect(), preview),
            picture(-1, Generic),
        };
        p.laser = picture(5, ":/images/laser.gif");
        p.explosion = picture(6, ":/images/explosion.gif");
        // Null means no debug "name:" line for all-keys steps.
        p.codingNamePattern = nullptr;
        return p;
    }();
    return profile;
}

const Profile &formKeyboardGN71Y()
{
    static const Profile profile = [] {
        // Starts from a copy of formKeyboard96, so it keeps that class's key count of 99, its
        // unpickable list, walk count, Fn button name, NewPerPicture movie, laser and explosion.
        // Calling formKeyboard96 here also makes sure that profile is built first.
        Profile p = formKeyboard96();
        p.className = "FormKeyboardGN71Y";
        setCase(p, ViewGeometry::GN71YForm);
        p.keyCaps = keyCaps(ViewGeometry::GN71YForm, ViewGeometry::GN71YCaps);
        p.pickDebug = false;
        p.fn = FnWiring::DisabledColourTest;

        const QRect preview(10, 13, 1070, 395);
        p.previewRect = preview;
        p.showOverlayOnStop = true;
        p.blink = BlinkForm::VisibilityToggle;
        p.backlitPictures = {
            layered(13, Generic, preview, preview),
            layered(14, Generic, preview, preview),
            picture(-1, Generic, preview),
        };
        p.codingBase = preview;
        p.codingPictures = {
            layered(13, Generic, QRect(), preview),
            layered(14, Generic, QRect(), preview),
            picture(-1, Generic),
        };
        p.codingNamePattern = Generic;
        return p;
    }();
    return profile;
}

const Profile &formKeyboardGN374u()
{
    static const Profile profile = [] {
        Profile p;
        p.className = "FormKeyboardGN374u";
        setCase(p, ViewGeometry::GN374uForm);
        p.keyCaps = keyCaps(ViewGeometry::GN374uForm, ViewGeometry::GN374uCaps);
        p.keyCount = 102;
        p.unpickable = {"btnDel", "btnMenu", "btnFn"};
        p.walkCount = 102;
        p.pickDebug = false;
        p.fnButton = "btnFn";
        p.fn = FnWiring::EnabledColourTestUnwired;

        // The class's own pictures are 888 wide from x 90. The overlay sits one pixel further
        // right and is one pixel narrower.
        const QRect picture888(90, 0, 888, 390);
        p.previewRect = QRect(91, 5, 887, 380);
        p.showOverlayOnStop = true;
        p.blink = BlinkForm::VisibilityToggle;
        p.movie = MoviePolicy::NewPerPicture;
        // Effects 6, 10, 13 and 14 play this class's pictures, each at its own rectangle. Every
        // other effect plays the Generic picture in a rect inset to 92 and 882 wide.
        p.backlitPictures = {
            picture(6, Gn374u, picture888),
            picture(10, Gn374u, QRect(91, 1, 886, 388)),
            layered(13, Gn374u, picture888, QRect(91, 0, 887, 390)),
            layered(14, Gn374u, picture888, QRect(91, 0, 888, 390)),
            picture(-1, Generic, QRect(92, 5, 882, 380)),
        };

        p.codingBase = QRect(91, 5, 887, 380);
        // A non-null rect, so the overlay is moved to it at every all-keys step instead of being
        // left in place.
        p.allKeysStepRect = QRect(92, 5, 882, 380);
        p.codingPictures = {
            picture(6, Gn374u, picture888),
            picture(10, Gn374u, QRect(91, 1, 886, 388)),
            layered(13, Gn374u, picture888, picture888),
            layered(14, Gn374u, picture888, picture888),
            picture(-1, Generic),
        };
        // Unlike the other classes built here, the one-key pictures get a colour layer, 887 wide
        // from x 90.
        p.laser = layered(5, ":/images/gn374u/laser.gif", QRect(), QRect(90, 0, 887, 390));
        p.explosion = layered(6, ":/images/gn374u/explosion.gif", QRect(), QRect(90, 0, 887, 390));
        p.codingNamePattern = Generic;
        return p;
    }();
    return profile;
}

const Profile &formKeyboardGN59u()
{
    static const Profile profile = [] {
        Profile p;
        p.className = "FormKeyboardGN59u";
        setCase(p, ViewGeometry::GN59uForm);
        // M1 to M3 have their caps on the small picture beside the main one,
        // round their frames.
        p.keyCaps = keyCaps(ViewGeometry::GN59uForm, ViewGeometry::GN59uCaps);
        // The side picture's caps overwrite the main list from index GN59uSideFirst onward.
        // operator[] does no bounds check, so the main list must already reach GN59uSideFirst +
        // side.size().
        const std::vector<QRect> side = keyCaps(ViewGeometry::GN59uSideForm, ViewGeometry::GN59uSideCaps);
        for (std::size_t i = 0; i < side.size(); ++i)
            p.keyCaps[ViewGeometry::GN59uSideFirst + i] = side[i];
        p.keyCount = 87;
        p.unpickable = {"btnFn", "btnM1", "btnM2", "btnM3"};
        // The pick walks only indexes 0 to 83 of the 87 keys, so keys 84 to 86 are never matched
        // by the walk.
        p.walkCount = 84;
        p.pickDebug = false;
        p.fnButton = "btnFn";
        p.fn = FnWiring::DisabledColourTest;

        const QRect preview(130, 0, 801, 394);
        p.previewRect = preview;
        p.showOverlayOnStop = true;
        p.blink = BlinkForm::VisibilityToggle;
        // One movie is kept for the view. Rules with keepsMovie set load their file into it, while
        // the backlit -1 rule leaves keepsMovie unset.
        p.movie = MoviePolicy::KeptMovie;
        p.backlitPictures = {
            layered(13, Generic, preview, preview, false, true),
            layered(14, Generic, preview, QRect(130, 2, 801, 394), false, true),
            picture(-1, Generic, preview),
        };

        p.codingBase = preview;
        p.allKeysStepRect = QRect();
        p.codingPictures = {
            layered(13, Generic, QRect(), preview, false, true),
            layered(14, Generic, QRect(), preview, false, true),
            picture(-1, Generic, QRect(), true),
        };
        p.laser = layered(5, ":/images/laser.gif", QRect(), preview, false, true);
        p.explosion = layered(6, ":/images/explosion.gif", QRect(), preview, false, true);
        p.codingNamePattern = Generic;
        return p;
    }();
    return profile;
}

const Profile &formKeyboardGN59Y()
{
    static const Profile profile = [] {
        Profile p;
        p.className = "FormKeyboardGN59Y";
        setCase(p, ViewGeometry::GN59YForm);
        p.keyCaps = keyCaps(ViewGeometry::GN59YForm, ViewGeometry::GN59YCaps);
        p.keyCount = 82;
        // This class's Fn object is named "btnFN", and fnButton below must match that spelling.
        p.unpickable = {"btnM1", "btnM2", "btnM3", "btnFN"};
        p.walkCount = 82;
        p.pickDebug = false;
        p.fnButton = "btnFN";
        p.fn = FnWiring::EnabledColourTestUnwired;
        // This is the only class built here with a backdrop. Effects 13 and 14 below set
        // lowerBackdrop, so the backdrop goes beneath their colour layer.
        p.backdropAt = QPoint(80, 0);

        const QRect preview(95, 18, 850, 360);
        // Same size as the preview, but starting 15 pixels further left (x 80 against 95),
        // matching the backdrop's x.
        const QRect picture850(80, 18, 850, 360);
        p.previewRect = preview;
        p.showOverlayOnStop = true;
        p.blink = BlinkForm::VisibilityToggle;
        p.movie = MoviePolicy::NewPerPicture;
        p.backlitPictures = {
            picture(6, Gn59y, picture850),
            layered(13, Gn59y, picture850, preview, true),
            layered(14, Gn59y, picture850, preview, true),
            picture(-1, Generic, preview),
        };

        p.codingBase = preview;
        p.allKeysStepRect = QRect();
        p.codingPictures = {
            layered(13, Gn59y, picture850, preview, true),
            layered(14, Gn59y, picture850, preview, true),
            picture(-1, Generic),
        };
        p.laser = picture(5, ":/images/gn59y/laser.gif");
        p.explosion = picture(6, ":/images/gn59y/explosion.gif");
        // The debug names of all-keys steps use this class's folder pattern rather than Generic.
        p.codingNamePattern = Gn59y;
        return p;
    }();
    return profile;
}

} // namespace ViewProfiles
