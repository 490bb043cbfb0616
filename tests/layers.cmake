# The include rules of the program's layers, checked over the sources:
#   cmake -DSRC=<src folder> -P layers.cmake
# Each folder includes only its own files and those of the layers below it:
#   base                                     base
#   core                                     base, core
#   report                                   base, core, report; its model
#                                            (definition, formula, query,
#                                            layout) base and itself alone
#   company, sales, users, logs, maintenance the folder itself, base, core, report
#   session                                  the above, and of the screen
#                                            folders only their entry headers
# A generated form (ui_X.h) is included only beside its X.ui.
# No file includes itself through others (no include cycle).
# Only base/db names a database driver or asks which database it is on: the
# backend of each database there answers for it.
if(NOT SRC)
    message(FATAL_ERROR "usage: cmake -DSRC=<src folder> -P layers.cmake")
endif()

set(below_base "")
set(below_core base)
set(below_report base core)
set(screen_folders company sales users logs maintenance)
foreach(folder ${screen_folders})
    set(below_${folder} base core report)
endforeach()
set(below_session base core report)
# What session may include of the screen folders: their entry headers.
set(entry_headers company/CompanyScreens.h company/CompanyCsvCommands.h sales/SalesScreens.h
    users/UserScreens.h logs/LogScreens.h maintenance/MaintenanceScreens.h)

set(faults)
file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.cpp ${SRC}/*.h)
foreach(source ${sources})
    get_filename_component(dir ${source} DIRECTORY)
    if(dir STREQUAL "")
        continue() # main.cpp
    endif()
    # A layer's subfolders (base/db, base/search, ...) are of its layer.
    string(REGEX REPLACE "/.*" "" folder "${dir}")
    if(NOT DEFINED below_${folder})
        list(APPEND faults "${source}: a folder the layers do not name")
        continue()
    endif()
    if(NOT dir MATCHES "^base/db(/|$)")
        file(STRINGS ${SRC}/${source} drivers REGEX "QSQLITE|QPSQL")
        if(drivers)
            list(APPEND faults "${source}: names a database driver")
        endif()
        file(STRINGS ${SRC}/${source} questions REGEX "(isServer|isPostgres|isSqlite|driverName)[ \t]*\\(")
        if(questions)
            list(APPEND faults "${source}: asks which database it is on")
        endif()
    endif()
    file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        if(included MATCHES "^ui_(.*)\\.h$")
            if(NOT EXISTS ${SRC}/${dir}/${CMAKE_MATCH_1}.ui)
                list(APPEND faults "${source}: ${included} is the form of another folder's screen")
            endif()
            continue()
        endif()
        if(NOT included MATCHES "^([a-z]+)/")
            if(EXISTS ${SRC}/${dir}/${included})
                list(APPEND edges_${source} ${dir}/${included})
            endif()
            continue()
        endif()
        set(target ${CMAKE_MATCH_1})
        if(EXISTS ${SRC}/${included})
            list(APPEND edges_${source} ${included})
        endif()
        if(target STREQUAL folder)
            continue()
        endif()
        set(below ${below_${folder}})
        if(source MATCHES "^report/Report(Definition|Formula|Layout|Query)\\.")
            set(below base)
        endif()
        list(FIND below ${target} at)
        if(at GREATER -1)
            continue()
        endif()
        if(folder STREQUAL "session")
            list(FIND entry_headers ${included} entry)
            if(entry GREATER -1)
                continue()
            endif()
        endif()
        list(APPEND faults "${source}: includes ${included}")
    endforeach()
endforeach()

# Files that include nothing left are taken away, round by round; what stays
# includes itself through the others.
set(left ${sources})
set(taken 1)
while(taken)
    set(taken 0)
    set(next)
    foreach(source ${left})
        set(open 0)
        foreach(included ${edges_${source}})
            list(FIND left ${included} at)
            if(at GREATER -1)
                set(open 1)
                break()
            endif()
        endforeach()
        if(open)
            list(APPEND next ${source})
        else()
            set(taken 1)
        endif()
    endforeach()
    set(left ${next})
endwhile()
foreach(source ${left})
    list(APPEND faults "${source}: in an include cycle")
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Against the layers:\n  ${text}")
endif()
message(STATUS "The includes follow the layers (${SRC}).")
