// The T-series view classes' profiles: the GN71Y's picking and previews
// (visibility blink, overlay shown by every preview, one movie at a time,
// the colour layer beneath effects 13 and 14) with their own preview
// rectangle, laser picture and Fn wiring.
#include "views/viewprofile.h"

#include "views/geometry/caseshape.h"
#include "views/geometry/t325geometry.h"
#include "views/geometry/t71ageometry.h"

namespace ViewProfiles {

namespace {

const char *const Generic = ":/images/Effect_%1.gif";

// The T view of `form` over `preview`, its one-key laser from `laser`.
Profile tSeries(const ViewGeometry::FormGeometry &form, const ViewGeometry::KeyCaps &caps, int keyCount,
                const QRect &preview, const char *laser, FnWiring fn)
{
    Profile p;
    p.className = form.className;
    const ViewGeometry::Rect box = ViewGeometry::caseInView(form);
    p.caseRect = QRect(box.x, box.y, box.width, box.height);
    p.caseRadius = ViewGeometry::caseShape(form).radius;
    p.keyCaps = keyCaps(form, caps);
    p.keyCount = keyCount;
    p.unpickable = {"btnFn", "btnM1", "btnM2", "btnM3", "btnM4"};
    p.walkCount = keyCount;
    p.pickDebug = false;
    p.unpickEmitsFirst = true;
    p.fnButton = "btnFn";
    p.fn = fn;

    p.previewRect = preview;
    p.showOverlayOnStop = true;
    p.blink = BlinkForm::VisibilityToggle;
    p.movie = MoviePolicy::NewPerPicture;
    // Effects 13 and 14 over a colour layer in the preview colour; every
    // other number plays its picture (or none) over the whole rectangle.
    p.backlitPictures = {
        {13, Generic, preview, true, preview, false, false},
        {14, Generic, preview, true, preview, false, false},
        {-1, Generic, preview, false, QRect(), false, false},
    };

    p.codingBase = preview;
    p.allKeysStepRect = QRect();
    p.codingPictures = {
        {13, Generic, QRect(), true, preview, false, false},
        {14, Generic, QRect(), true, preview, false, false},
        {-1, Generic, QRect(), false, QRect(), false, false},
    };
    // The one-key pictures cover the whole rectangle, without a colour layer.
    p.laser = {5, laser, QRect(), false, QRect(), false, false};
    p.explosion = {6, ":/images/explosion.gif", QRect(), false, QRect(), false, false};
    p.codingNamePattern = Generic;
    return p;
}

const QRect T71APreview(10, 13, 1070, 395);
const QRect T325Preview(10, 13, 1068, 335);
const char *const T325Laser = ":/images/t325argb/laser.gif";

} // namespace

const Profile &formKeyboardT71A()
{
    static const Profile profile = tSeries(ViewGeometry::T71AForm, ViewGeometry::T71ACaps, 99, T71APreview,
                                           ":/images/laser.gif", FnWiring::Disabled);
    return profile;
}

const Profile &formT325Emoji()
{
    static const Profile profile = tSeries(ViewGeometry::T325EmojiForm, ViewGeometry::T325Caps, 108, T325Preview,
                                           T325Laser, FnWiring::Disabled);
    return profile;
}

const Profile &formT325EmojiA()
{
    static const Profile profile = tSeries(ViewGeometry::T325EmojiAForm, ViewGeometry::T325Caps, 108, T325Preview,
                                           T325Laser, FnWiring::Disabled);
    return profile;
}

const Profile &formT325RGB()
{
    static const Profile profile = tSeries(ViewGeometry::T325RGBForm, ViewGeometry::T325Caps, 108, T325Preview,
                                           T325Laser, FnWiring::DisabledColourTest);
    return profile;
}

} // namespace ViewProfiles
