#pragma once
// Enumerations and event types shared by the contact bar's classes.
#include <QPoint>
#include <Qt>
#include <cstdint>
#include <functional>

class TmxOutlookBar;
class TmxOutlookBarHeader;
class TOutlookButton;
class QPainter;

enum TButtonStyle : std::uint8_t { bsSmall, bsLarge };
enum TBitmapCopy : std::uint8_t { bcMergeCopy, bcMergePaint, bcSrcCopy, bcSrcErase, bcSrcPaint };
enum TGlyphLayout : std::uint8_t { glGlyphLeft, glGlyphRight, glGlyphCenter };
enum TArrowStyle : std::uint8_t { asUp, asDown };
enum TGradientType : std::uint8_t { gtl2r, gts2c, gtt2b, gttb2c };
enum TBackStyle : std::uint8_t { bsNormal, bsGradient };

// A button's position in its header: -1 .. 32767.
using TButtonIndex = std::int16_t;

using TEventHeaderChange = std::function<void(TmxOutlookBar* Sender, int OldIndex, int NewIndex)>;
using TEventCanChangeHeader =
    std::function<void(TmxOutlookBar* Sender, TmxOutlookBarHeader* NewHeader, bool& CanChange)>;
using TEventCanSortButtons = std::function<void(TmxOutlookBarHeader* Sender, bool& CanSort)>;
using TEventCheckScroll = std::function<void(TmxOutlookBarHeader* Sender, bool& ScrollUpNeed,
                                             bool& ScrollDownNeed, bool& Automatic)>;
using THeaderNotify = std::function<void(TmxOutlookBarHeader* Sender)>;
using TKeyEvent = std::function<void(TmxOutlookBar* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

using TButtonNotify = std::function<void(TOutlookButton* Sender)>;
// Fired after each paint with a painter on the button, so that the owner can draw over it.
using TButtonPaintEvent = std::function<void(TOutlookButton* Sender, QPainter& Canvas)>;
using TButtonMouseEvent = std::function<void(TOutlookButton* Sender, Qt::MouseButton Button,
                                             Qt::KeyboardModifiers Shift, int X, int Y)>;
using TButtonMouseMoveEvent =
    std::function<void(TOutlookButton* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

// The colour of a caption while its button is hot or held down, and of the highlight font.
inline constexpr std::uint32_t kHotCaptionColor = 0x808000;  // teal, $00BBGGRR
