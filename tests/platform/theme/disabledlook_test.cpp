// Under every scheme of each shipped skin a control that cannot be used looks so: a disabled
// button, check box and radio button are drawn differently from enabled ones, with their
// text faded towards the background.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/theme/themeengine.h"

namespace disabledlook_test {

// The darkest pixel's distance from the control's background, roughly its text's contrast.
int TextContrast(const QImage& img, QColor background) {
  int most = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      most = std::max(most, std::abs(c.lightness() - background.lightness()));
    }
  return most;
}

TEST(DisabledLook, EveryShippedSchemeShowsADisabledControlAsSuch) {
  theme::SkinEngine engine;
  for (const char* file : {"data/BlueChrome.msstyles", "data/skins/Graphite.msstyles"}) {
    const theme::SkinHandle skin =
        engine.LoadSkin(QStringLiteral(TOLBRIN_SOURCE_DIR "/") + QLatin1String(file));
    ASSERT_NE(skin, 0u) << file;
    for (const QString& scheme : engine.ColorSchemes(skin)) {
      ASSERT_TRUE(engine.ActivateScheme(skin, scheme));
      const std::string what = std::string(file) + " " + scheme.toStdString();
      QPushButton next(QStringLiteral("Next"));
      QCheckBox box(QStringLiteral("Send Video"));
      QRadioButton radio(QStringLiteral("Online"));
      for (QWidget* w : std::initializer_list<QWidget*>{&next, &box, &radio}) {
        w->resize(90, 24);
        w->setEnabled(true);
        const QImage enabled = w->grab().toImage();
        w->setEnabled(false);
        const QImage disabled = w->grab().toImage();
        const QColor face = w->palette().color(w->backgroundRole());
        EXPECT_NE(enabled, disabled) << what << " " << w->metaObject()->className();
        EXPECT_LT(TextContrast(disabled, face) + 20, TextContrast(enabled, face))
            << what << " " << w->metaObject()->className();
        // What the palette says of it, for what paints itself (the owner-drawn menus).
        const QPalette p = w->palette();
        EXPECT_NE(p.color(QPalette::Disabled, QPalette::ButtonText),
                  p.color(QPalette::Active, QPalette::ButtonText))
            << what;
      }
    }
    engine.Deactivate();
    engine.UnloadSkin(skin);
  }
}

}  // namespace disabledlook_test
