#pragma once
// The run's standing: its phase, the player's place among the machines of a race, one order for
// all of them by how far along the race each has come over the road it drove (its laps before this
// one and its distance on the road), and the place the run finishes in, kept from the moment the
// finish begins. The phase goes one way through a run, each step asked for by what happens in it:
// waiting for the start, counting down, racing (the machines released: the player drives), and
// then finished or lost. The player, the opponents' manager, the machines' physics, the HUD and the
// result read it; what they want of it, they ask for.
#include <cstdint>

struct RuchCar;

class RaceStanding {
public:
    enum class Phase : uint8_t { Waiting, Countdown, Racing, Finished, Lost };

    // A new run, waiting for its start (a level begins, or a run is left): nothing finished. The
    // place and the number of machines stay until the countdown works them out.
    void Reset();
    // The start is counted down before the machines are released; only a run that waits counts
    // down.
    void BeginCountdown();
    // The machines are released (the countdown is over, or the intro drives off at once): the race
    // runs. Only a run that has not raced yet is released.
    void Start();
    // The race's order at this frame, while the start is counted down and while the race runs:
    // the player's place is 1 and the opponents strictly further along the race, so a machine level
    // with the player is behind it. On the grid that is the place the race starts from, which the
    // HUD shows from the countdown's first frame. On a route without opponents there is no race: -1.
    void Update();
    // The finish begins in the place (the race's, or on other routes the one the run's time
    // gives): the place is the run's from now on, whatever the others do after it.
    void Finish(int32_t place);
    // The run is lost: no place.
    void Lose();
    // The result of a run whose finish has begun is booked: true once, for the first to ask (the
    // closing orbit's end, the podium's scene stopped, a scene stopped from the console); false for
    // every later ask, and for a run not finished (lost, or not over), which has no result to book.
    bool BookResult();

    Phase Now() const { return m_ePhase; }
    // The run has begun: its countdown runs, or it has gone on from there.
    bool Began() const { return m_ePhase != Phase::Waiting; }
    // The run's start was counted down (the intro's drive starts without one).
    bool CountedDown() const { return m_bCountedDown; }
    // The machines have been released, whether or not the run is over since.
    bool Released() const { return m_ePhase != Phase::Waiting && m_ePhase != Phase::Countdown; }
    // Released and not over: the player drives, and the order changes as the machines drive.
    bool Racing() const { return m_ePhase == Phase::Racing; }
    // The run is over: its finish has begun, or it is lost. The order stands still.
    bool Over() const { return m_ePhase == Phase::Finished || m_ePhase == Phase::Lost; }
    bool Finished() const { return m_ePhase == Phase::Finished; }
    // While the start is counted down and the race runs its place (-1 with no race, and the last
    // run's until this one's countdown has begun); once finished the place it finished in (0 for
    // none); once lost, 0.
    int32_t Place() const { return m_iPlace; }
    // The machines of the race, the player's among them (-1 with no race).
    int32_t Machines() const { return m_iMachines; }
    // The place the result shows: 1 to 3, or -1 for none (a lost run has none).
    int32_t ResultPlace() const;
    // How far along the race the player and an opponent have come, laps included: the one order of
    // the race, which the opponents' own rules follow too; and the opponent furthest along (-1 with
    // none).
    static double PlayerAlong();
    static double AlongOf(const RuchCar& car);
    double LeaderAlong() const;

private:
    Phase m_ePhase = Phase::Waiting;
    bool m_bCountedDown = false;
    bool m_bBooked = false;
    int32_t m_iPlace = -1;
    int32_t m_iMachines = -1;
};

extern RaceStanding g_RaceStanding;
