#include "specials/SwitchDialogs.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int v, std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

struct Item {
    int id;
    const char* text;
    bool a, p;
};

SwitchDialog Items(int helpId, std::initializer_list<Item> items) {
    SwitchDialog d;
    d.helpId = helpId;
    int n = 0;
    for (const Item& i : items) {
        d.rows[n] = {i.id, i.text, i.a, i.p, i.p ? n : -1, false};
        ++n;
    }
    return d;
}

} // namespace

SwitchDialog DataDrivenDialog(int family, int v) {
    const int help = family == 51 ? 3501 : 3508;
    switch (family) {
    case 1:
    case 45: return Items(help, {{11001, "Lock Device", true, v != 3}});
    case 32:
        return Items(help, {{11002, "Lock Device For Read", true, true},
                            {11003, "Lock Device For Write", true, true},
                            {11004, "Lock Device For Read and Write", true, true}});
    case 39: return Items(help, {{11008, "APP and ID", true, false}});
    case 47:
        if (v != 0)
            return Items(help, {});
        return Items(help, {{11012, "Program Protection Register", true, false},
                            {11013, "Lock Protection Register", true, false}});
    case 48:
        if (v != 0)
            return Items(help, {});
        return Items(help, {{11014, "Include Block 1", true, false},
                            {11015, "x6 Clock", true, true},
                            {11001, "Lock Device", true, true}});
    case 19:
        if (v == 0)
            return Items(help, {{11020, "Lock EPROM", true, true},
                                {11021, "Lock RAM", true, true},
                                {11022, "Select 4K ROM", true, true}});
        if (v == 1)
            return Items(help,
                         {{11020, "Lock EPROM", true, true}, {11021, "Lock RAM", true, true}});
        return Items(help, {});
    case 36:
        return Items(help, {{11005, "Data Memory", true, true},
                            {11006, "Boot Memory", true, true},
                            {11007, "XAF Bytes, H/W Byte", true, true}});
    case 43:
        if (In(v, {0, 1}))
            return Items(help, {{11009, "Primary Block", true, true},
                                {11010, "Secondary Block", true, true},
                                {11011, "Option Byte", true, true}});
        if (v == 2)
            return Items(
                help, {{11010, "Secondary Block", true, true}, {11011, "Option Byte", true, true}});
        if (v == 3) {
            SwitchDialog d = Items(
                help, {{3555, "Boot Block 16K", true, true}, {3556, "Boot Block 64K", true, true}});
            d.exclusions = {{0, 1}, {1, 0}};
            return d;
        }
        if (v == 4)
            return Items(help, {{11010, "Secondary Block", true, true},
                                {11019, "Option Bytes", true, true}});
        return Items(help, {});
    case 51:
        return Items(help, {{11005, "Data Memory", true, true},
                            {11016, "User Row", true, true},
                            {11017, "Fuse Bits", true, true},
                            {11018, "Lock Bits", true, true}});
    default: return Items(3535, {});
    }
}

SwitchDialog DeviceLockingDialog(int family, SwitchModel model, int v) {
    const bool vireo = model == SwitchModel::Vireo, halcyon = model == SwitchModel::Halcyon,
               garnet = model == SwitchModel::Garnet;
    SwitchDialog d;
    d.helpId = family != 7 && garnet ? 3511 : 3500;
    d.autoGroupShown = !garnet || family == 7;
    auto row = [&d](int n, const char* label, bool autoShown, bool progShown, int index) {
        d.rows[n] = {0, label, autoShown, progShown, progShown ? index : -1, false};
    };
    switch (family) {
    case 4:
        row(0, "Lock 1", !garnet, true, 0);
        row(1, "Lock 2", !garnet, true, 1);
        if (!garnet)
            row(2, "Encryption Table", true, halcyon, 2);
        break;
    case 5: {
        row(0, "Lock 1", !garnet, true, 0);
        row(1, "Lock 2", !garnet, true, 1);
        row(2, "Lock 3", !garnet, true, garnet ? 3 : 2);
        const bool tableShown = v == 1 || v == 2 ? !halcyon && !garnet : !garnet;
        if (tableShown || (halcyon && v != 1 && v != 2))
            row(3, "Encryption Table", tableShown, halcyon && v != 1 && v != 2, 3);
        if (v == 2)
            row(4, "6-Clock", !garnet, !garnet, 4);
        d.rows[0].autoDirect = vireo;
        break;
    }
    case 6:
        row(0, "Lock 1", !garnet, true, garnet ? 1 : 0);
        row(1, "Lock 2", !garnet, true, garnet ? 2 : 1);
        break;
    case 7:
        row(0, "Lock 1", true, !garnet, 0);
        row(1, "Lock 2", true, !garnet, 1);
        row(2, "Lock 3", true, !garnet, 2);
        row(3, "Serial Enable", true, !garnet, 3);
        row(4, "Serial Disable", true, !garnet, 4);
        d.exclusions = {{3, 4}, {4, 3}};
        break;
    default: break;
    }
    return d;
}
