// The network's result table <base>_OUT.DAT (unit 904, opened by channel_read): a header
// "tt,riv,ixc,xt,x_gis,y_gis,zb,z,q,at,a,wt,w,d,v,sf,fr" written once, list-directed (one
// blank before it), then at each call one row per section, river by river, upstream first:
// the time [s] (G15.7), then each after ", ": the river (I4), the section number (I8), and
// xt, x_gis, y_gis, bed, stage, discharge, total and active area, total and active top width,
// hydraulic depth, velocity, friction slope and Froude number (G15.7 each); every row ends
// with one more ", ". After a hot start that finds the file (channel_read opens it at its
// end) the first call cuts it before its own table: the header and the rows of earlier times
// stay, the tables the stopped run wrote after its restart file and a row a stop cut short
// go; a file that does not begin with the header is started again.
#pragma once

namespace sol {

void write_chan_results(double model_time);

}  // namespace sol
