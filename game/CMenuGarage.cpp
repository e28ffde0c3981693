// The garage's pages: the garage (40), the owned machines (41), the shop (42), the sale (43) and
// the upgrades (52), and what their buttons do. Each button's id is its place on the page, the
// title being 0.
#include <cstdio>

#include "core/ETextMgr.h"
#include "game/CMenu.h"
#include "game/CProfileMgr.h"
#include "game/MachineRules.h"
#include "vehicles/Physics.h"

using namespace MachineRules;

namespace {



}  // namespace

// The five buttons get ids 1 to 5 in this order, and case 40 of HandleGarageSelection reads them
// as owned machines (41), upgrades (52), shop (42), sale (43) and back (10); the disabled flags
// use the same checks made there.
void CMenu::ShowGaragePage() {
    AddItem(MenuItem::kText, TextOf(">N04"), 512, 16, kTitleScale, true, -1, false, false, false);
    const bool owned = CurrentProfile().m_uOwnedCount > 0;
    const struct {
        const char* key;
        bool disabled;
    } buttons[] = {{">M74", !owned}, {">M79", !owned}, {">M75", !IsMachineForSale()}, {">M76", !owned},
                   {">MBack", false}};
    // Buttons step down by 50: 180, 230, 280, 330 and 380.
    float y = 180;
    for (const auto& b : buttons) {
        AddItem(MenuItem::kButton, TextOf(b.key), 180, y, 1, false, 1, b.disabled, false, false);
        y += 50;
    }
    SetBackButton(kBackIcon, TextOf(">MBack"), 10);
}

void CMenu::ShowOwnedPage() {
    AddItem(MenuItem::kText, TextOf(">M80"), 512, 16, kTitleScale, true, -1, false, false, false);
    // Stays a single space when TypeOf finds no selected machine.
    char line[256] = " ";
    if (const VehicleType* type = TypeOf(CurrentProfile().m_iSelectedMachine)) MachineLine(*type, line, sizeof line);
    // The line stands where the garage's stats name the machine; the stats add its upgrades under it.
    AddItem(MenuItem::kText, line, 512, 80, 1, true, -1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MOK"), 512, 640, 1, true, 0, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">G03"), 312, 580, 1, true, 0, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">G04"), 712, 580, 1, true, 0, false, false, false);
    SetBackButton(kBackIcon, TextOf(">MBack"), 40);
}

void CMenu::ShowShopPage() {
    const bool tractor = HasOwnedTractor();
    // Without an owned tractor the title moves down from 16 to 116.
    if (tractor) AddItem(MenuItem::kText, TextOf(">M81"), 512, 16, kTitleScale, true, -1, false, false, false);
    else AddItem(MenuItem::kText, TextOf(">M81b"), 512, 116, kTitleScale, true, -1, false, false, false);
    char line[256] = " ";
    const VehicleType* type = TypeOf(m_iShopIndex);
    // The price is read from m_Machines only when TypeOf gave a type.
    const int64_t price = type ? CurrentProfile().m_Machines[m_iShopIndex].m_uPrice : 0;
    if (type) PricedMachineLine(*type, price, line, sizeof line);
    AddItem(MenuItem::kText, line, 512, 180, 1, true, -1, false, false, false);
    // Without a machine open to buy, Buy and the steps to the others would act on nothing: the page
    // keeps its way back (item 2 then) and says why.
    if (type) {
        AddItem(MenuItem::kButton, TextOf(">G05"), 512, 640, 1, true, 0, false, false, false);
        AddItem(MenuItem::kButton, TextOf(">G03"), 312, 580, 1, true, 0, false, false, false);
        AddItem(MenuItem::kButton, TextOf(">G04"), 712, 580, 1, true, 0, false, false, false);
    }
    // Back is disabled while MayLeaveShop is false, meaning no owned tractor and a machine on
    // show.
    AddItem(MenuItem::kButton, TextOf(">MBack"), 512, 700, 1, true, 0, !MayLeaveShop(), false, false);
    // This is the not-enough-money note; BuyShopMachine makes the same money check and does
    // nothing when it fails.
    if (type && CurrentProfile().m_iMoney < price)
        AddItem(MenuItem::kText, TextOf(">G57"), 512, 278, 1, true, -1, false, false, false);
    // Previous and Next would show the same machine again: the page says why.
    if (OthersNotOpenYet())
        AddItem(MenuItem::kText, TextOf(">MShopOnlyOne"), 512, 212, kItemScale, true, -1, false, false, false);
    SetBackButton(kBackIcon, TextOf(">MBack"), 40);
}

// The sale button and the note in its place both take id 2, so previous, next and Back keep ids 3,
// 4 and 5 in either case.
void CMenu::ShowSalePage() {
    AddItem(MenuItem::kText, TextOf(">M82"), 512, 16, kTitleScale, true, -1, false, false, false);
    char line[256] = " ";
    const int slot = CurrentProfile().m_iSelectedMachine;
    if (const VehicleType* type = TypeOf(slot))
        PricedMachineLine(*type, CurrentProfile().m_Machines[slot].m_uPrice / 2, line, sizeof line);
    AddItem(MenuItem::kText, line, 512, 180, 1, true, -1, false, false, false);
    // The last machine is never sold: the page says so instead of offering the sale.
    if (CurrentProfile().m_uOwnedCount >= 2)
        AddItem(MenuItem::kButton, TextOf(">G59"), 512, 640, 1, true, 0, false, false, false);
    else AddItem(MenuItem::kText, TextOf(">G80"), 512, 640, 1, true, -1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">G03"), 312, 580, 1, true, 0, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">G04"), 712, 580, 1, true, 0, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">MBack"), 512, 700, 1, true, 0, false, false, false);
    SetBackButton(kBackIcon, TextOf(">MBack"), 40);
}

// Ids 1 to 5 are the offers, passed straight to BuyUpgrade as offer numbers; 6 changes the driver,
// 7 the paint, and 8 returns to page 40.
void CMenu::ShowUpgradesPage() {
    AddItem(MenuItem::kText, TextOf(">M84"), 512, 16, kTitleScale, true, -1, false, false, false);
    const int slot = CurrentProfile().m_iSelectedMachine;
    const bool machine = TypeOf(slot) != nullptr;
    const ProfileRecord& p = CurrentProfile();
    const struct {
        const char* family;
        const char* level;
        const uint32_t* prices;
    } offers[] = {{">T02", ">T04", p.m_uUpgrade1Price1}, {">T02", ">T05", p.m_uUpgrade1Price2},
                  {">T08", ">T10", p.m_uUpgrade2Price},  {">T11", ">T12", p.m_uUpgrade3Price1},
                  {">T11", ">T13", p.m_uUpgrade3Price2}};
    // The offers name an upgrade and its price: their buttons take the wide bars.
    float y = 180;
    for (int i = 0; i < 5; ++i, y += 50) {
        char line[256] = " ";
        // Prices are indexed by the selected slot only when it names a machine; otherwise the bar
        // stays blank.
        if (machine)
            std::snprintf(line, sizeof line, "%s %s ($%u)", TextOf(offers[i].family), TextOf(offers[i].level),
                          offers[i].prices[slot]);
        // An offer is disabled when its level is closed for the machine or the money falls short
        // of its price.
        AddItem(MenuItem::kButton, line, 512, y, 1, true, 1, !UpgradeOffered(i + 1), false, false);
    }
    AddItem(MenuItem::kButton, TextOf(">M87"), 512, 460, 1, true, 1, false, false, false);
    AddItem(MenuItem::kButton, TextOf(">M88"), 512, 510, 1, true, 1, !machine, false, false);
    AddItem(MenuItem::kButton, TextOf(">MBack"), 512, 700, 1, true, 1, false, false, false);
    SetBackButton(kBackIcon, TextOf(">MBack"), 40);
}

// Dispatches on the page being shown; each case reads the ids in the order that page's builder
// added them.
void CMenu::HandleGarageSelection(uint32_t id) {
    switch (m_uPage) {
        case 40: {
            // The owned count is refreshed before the checks, so they do not depend on the count
            // the page was built with.
            g_ProfileMgr.CountOwnedMachines();
            const bool owned = CurrentProfile().m_uOwnedCount > 0;
            if (id == 1 && owned) ShowPage(41);
            else if (id == 2 && owned) ShowPage(52);
            else if (id == 4 && owned) ShowPage(43);
            else if (id == 3 && IsMachineForSale()) {
                // IsMachineForSale ignores the class rule, so this search may find no open tractor
                // and set the index to -1, leaving the shop page with only Back.
                NextShopMachine();
                ShowPage(42);
            } else if (id == 5) ShowPage(10);
            break;
        }
        case 41:
            if (id == 2) {
                // Stepping on this page does not write the profile; OK writes the selection it
                // ended on.
                g_ProfileMgr.SaveProfile(static_cast<uint32_t>(g_ProfileMgr.m_iCurrentSlot));
                ShowPage(40);
            } else if (id == 3 || id == 4) {
                StepOwnedMachine(id == 3 ? -1 : 1);
                ShowPage(41);
            }
            break;
        case 42:
            // With no machine on show, Back has id 2, and Buy, previous and next were never added.
            if (!TypeOf(m_iShopIndex)) {
                if (id == 2) ShowPage(40);
            } else if (id == 2) BuyShopMachine();
            else if (id == 3 || id == 4) {
                if (id == 3) PrevShopMachine();
                else NextShopMachine();
                ShowPage(42);
            } else if (id == 5) ShowPage(40);
            break;
        case 43:
            // SellSelectedMachine returns to page 40 after a sale; with one machine, id 2 is the
            // note and nothing happens.
            if (id == 2) SellSelectedMachine();
            else if (id == 3 || id == 4) {
                StepOwnedMachine(id == 3 ? -1 : 1);
                ShowPage(43);
            } else if (id == 5) ShowPage(40);
            break;
        case 52:
            if (id >= 1 && id <= 5) {
                BuyUpgrade(static_cast<int>(id));
                // The page is rebuilt so the prices and the disabled offers follow the new level
                // and the lower money.
                ShowPage(52);
            } else if (id == 6) NextDriver();
            else if (id == 7) NextSkin();
            else if (id == 8) ShowPage(40);
            break;
        default: break;
    }
}
