// The 推荐生源说明 page: three fixed paragraphs explaining the recommended-students service.
#pragma once

#include "framework/BaseViewController.h"

namespace ui {
class Label;
}

class QMBusinessDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("推荐生源说明");
    static inline const QString kTextA = QStringLiteral(
        "推荐生源是Orbilo提供的一项增值服务。我们将收集到的真实学生需求，与老师的资质进行智能匹配，"
        "推送给适合的老师。");
    static inline const QString kTextB = QStringLiteral(
        "请仔细查看学生需求的具体内容，根据自身情况决定是否接单。推荐生源的有效期为一个小时，"
        "到时自动放弃，请尽快操作。");
    static inline const QString kTextC = QStringLiteral(
        "如果接单，请在10分钟内联系学生，促成订单。接下来我们会定时回访学生，确保交易进度。"
        "您和学生联系的及时性和在平台上成单率，将会影响您下次被推荐的概率。");

    explicit QMBusinessDetailViewController(QObject *parent = nullptr);

    // The getters build their label on the first call and return the same pointer afterwards, so
    // layout can call them repeatedly.
    ui::Label *detailLabelA();
    ui::Label *detailLabelB();
    ui::Label *detailLabelC();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // Returns a new label without a parent on each call; the caller has to keep it and add it to a
    // view.
    ui::Label *labelWithBasic(const QString &text);
    void addCustomView();

    // Null until the matching getter first runs. This class declares no destructor, so it does not
    // delete the labels itself.
    ui::Label *_detailLabelA = nullptr;
    ui::Label *_detailLabelB = nullptr;
    ui::Label *_detailLabelC = nullptr;
};
