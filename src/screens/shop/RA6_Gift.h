#pragma once
// The gift catalogue: products by type with their pictures and what is left, no redeeming.
// It asks for the shop's two lists and shows every product, bought or not.

#include "ScreenScript.h"

#include <QString>

class JsonNode;

class RA6_Gift : public ScreenScript {
    Q_OBJECT

  public:
    QString date;
    UiElement MessageBox;
    QString Gift = QStringLiteral("Gift");
    UiElement List;
    UiElement DropDown;
    QString gift_tag = QStringLiteral("All");

    void opening() override;
    void Getshop_tag(const QString& school_id, const QString& user_id);
    void GetShopDecorationList(const QString& school_id, const QString& user_id, const QString& type);

    // The list request's `type`: "All" for the "all" option in either of its two spellings.
    static QString listType(const QString& given);

  public slots:
    void OnValueChange();
    void Back_btn();
    void Home_btn();

  private:
    void showPanel(const QString& text);
    void onList(const JsonNode& envelope);

    int shownIndex_ = 0; // the drop-down option the list was last asked for
};
