"""What the system tests, the monkey and the bench share, one module a job:

- desktop: the private desktop session (X11 under openbox) and `App`, the program driven through
  the accessibility bus and real input; also the accessibility tree (`children`, `descendants`)
  and the X windows' state (`DesktopSession.x_property`, `frame_of`, ...).
- compositors, wayland, orca: the other sessions (GNOME and KDE, sway, Orca listening).
- quiz: the program's texts, window titles, jump codes and the answers of a full pass.
- steps: the way through the quiz as a player takes it (`QuizSteps`), and the reward after it
  (`RewardSteps`, with the private servers of a module: `RewardStage`).
- servers: the private print and sound servers of scripts/ and the program's environment
  pointing at them (or at nothing).
- sound: recording the sound server's null sink and telling music from silence.
- tunes: MIDI files, our march as the build composes it, rendering with FluidSynth.
- processes: what /proc tells of a process, and sanitizer options.
- stall: how long the program's main thread stops answering.
"""
