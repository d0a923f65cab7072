# Finds Recast and Detour and provides the imported targets RecastNavigation::Recast, RecastNavigation::Detour and
# RecastNavigation::DetourCrowd. The code includes them as <recastnavigation/Recast.h>, the upstream install layout.
#
# Tried in order: upstream's CMake package (recastnavigation-config.cmake, which already defines these targets), its
# pkg-config file (recastnavigation.pc), then the headers and libraries themselves, which is all that Debian's
# librecast-dev installs.

find_package(recastnavigation CONFIG QUIET)
if(TARGET RecastNavigation::Recast AND TARGET RecastNavigation::Detour)
  set(RecastNavigation_FOUND TRUE)
  return()
endif()

find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PC_RecastNavigation QUIET recastnavigation)
endif()

# The pkg-config include folder is the one holding recastnavigation/ (upstream) or the headers themselves.
find_path(RecastNavigation_INCLUDE_DIR recastnavigation/Recast.h
          HINTS ${PC_RecastNavigation_INCLUDEDIR} ${PC_RecastNavigation_INCLUDE_DIRS}
                ${PC_RecastNavigation_INCLUDEDIR}/.. ${PC_RecastNavigation_INCLUDE_DIRS}/..)
set(_recast_components Recast Detour DetourCrowd)
foreach(component IN LISTS _recast_components)
  find_library(RecastNavigation_${component}_LIBRARY ${component} HINTS ${PC_RecastNavigation_LIBRARY_DIRS})
endforeach()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(RecastNavigation REQUIRED_VARS RecastNavigation_INCLUDE_DIR
                                  RecastNavigation_Recast_LIBRARY RecastNavigation_Detour_LIBRARY)
mark_as_advanced(RecastNavigation_INCLUDE_DIR)

if(RecastNavigation_FOUND)
  foreach(component IN LISTS _recast_components)
    if(RecastNavigation_${component}_LIBRARY AND NOT TARGET RecastNavigation::${component})
      add_library(RecastNavigation::${component} UNKNOWN IMPORTED)
      set_target_properties(RecastNavigation::${component} PROPERTIES
                            IMPORTED_LOCATION "${RecastNavigation_${component}_LIBRARY}"
                            INTERFACE_INCLUDE_DIRECTORIES "${RecastNavigation_INCLUDE_DIR}")
      mark_as_advanced(RecastNavigation_${component}_LIBRARY)
    endif()
  endforeach()
endif()
