// Presents the share panel for a list of platform codes, as a bottom sheet (portrait) or a
// centred alert (landscape); a tapped target closes the panel, then shares through the kit.
#pragma once

#include "sys/Error.h"
#include "sys/Value.h"
#include "ui/Image.h"
#include "vendor/ShareKit.h"

#include <QList>
#include <QString>

#include <functional>

class ZQShareController {
public:
    // The kit's state, the target's code (0 when the panel closed without a choice), the user
    // data, the content entity, the error of a failure and whether a share ran.
    using ShareResult = std::function<void(vendor::ShareState state, int platform,
        const sys::Value &userData, const sys::Value &entity, const sys::Error &error, bool end)>;

    static inline const QString kAlertCancelTitle = QStringLiteral("取    消");
    // Opaque white 244/255 behind the panel in both forms.
    static constexpr int kPanelBackgroundWhite = 244;

    static void showShareActionSheetWithShareList(const QList<int> &shareList,
        const vendor::ShareParameters &shareParams, ShareResult result);
    static void showShareAlertWithShareList(const QList<int> &shareList,
        const vendor::ShareParameters &shareParams, ShareResult result);

    // The target's label; empty for a code outside the panel's set.
    static QString getClientNameWithType(int type);
    // The bundle image named for the target; null for a code outside the set.
    static ui::Image getClientIconWithType(int type);
};
