#pragma once

#include "olk/LayerStackupModel.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace olk {

// The Layer Stackup dialog (`CLayerStackupDlg`, template 107).
class LayerStackupDialog : public QDialog {
public:
    LayerStackupDialog(std::vector<std::string> lines, bool unitsMils, int refreshStackup, int stackupValid,
                       ExchangeClient& client, OlkUi& ui, QWidget* parent = nullptr);

    const LayerStackupModel& Model() const { return m_model; }

    void OnInitDialog();
    void OnSelectionChanged();
    void OnDistanceEdited();
    void OnModify();
    void OnShiftUp();
    void OnShiftDown();
    void OnRefreshLayers();
    void OnOK();

private:
    int Selected() const;
    void FillList(int selected);

    LayerStackupModel m_model;
    QListWidget* m_list;
    QLabel* m_name;
    QLineEdit* m_distance;
    QCheckBox* m_plane;
};

}  // namespace olk
