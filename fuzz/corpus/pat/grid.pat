*grid, square grid
0, 0,0, 0,2
90, 0,0, 0,2
