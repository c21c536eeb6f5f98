# The modules, in the one order: every program, test and benchmark links its modules in this order, so
# static initialisers (registrations of task types, self-tests, ...) run in this order everywhere.
#
# A module is a folder below tarn/ (or game/) whose CMakeLists.txt calls tarn_module(DEPS ...); it is
# named by its path below tarn/ ("utils/logger"), the game by "game". A new module goes into this list:
# in sorted folder order unless an order of registrations that a module makes requires another place.
# A module folder missing here, or an entry here without its folder, stops the configuration.
set(TARN_MODULES
    debug
    debug/report
    designpatterns/singleton
    gfx
    gfx/font
    gfx/sdl
    gfx/sdl/picture
    inputdevice
    io
    physics
    physics/joints
    platform/sdl
    selftest
    sound
    sound/check
    sound/decode
    tasks
    tasks/task_debug
    tasks/task_sdl
    ui
    utils/calculator
    utils/color
    utils/console
    utils/containers/anycontainer
    utils/containers/array2d
    utils/containers/map
    utils/containers/weightedvector
    utils/file
    utils/logger
    utils/math
    utils/profiler
    utils/random
    utils/signalslot
    utils/smartptr
    utils/string
    utils/timer
    utils/xml
    game
)
