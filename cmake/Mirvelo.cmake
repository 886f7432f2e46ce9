# Adds every listed folder that already has a CMakeLists.txt, in the given order.
function(mirvelo_add_folders)
    foreach(folder IN LISTS ARGN)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()

# A library of every .cpp file in the calling folder (not its sub-folders),
# so that adding a unit needs no edit here.
function(mirvelo_add_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${headers})
endfunction()

# One test executable per source folder, from every *Test.cpp in the calling
# folder; GUI tests run offscreen and every test process gets its own
# temporary folders (see tests/support); none may write outside them
# (tests/Unberuehrt.cmake).
function(mirvelo_add_test_executable name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT T_SOURCES)
        file(GLOB T_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} mirvelo_testsupport GTest::gtest)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED unberuehrt
        DISCOVERY_TIMEOUT 60)
endfunction()
